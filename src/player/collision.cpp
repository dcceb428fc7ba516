#include "player/collision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/free_voxels.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "player/impact.h"
#include "player/movement.h"
#include "player/player.h"
#include "world/ray.h"
#include "world/ship.h"

Relaxed<uint8_t> PlayerStuck{0};
Relaxed<uint8_t> DebugCollision{1};

void ResetCollisionState() {
    PlayerStuck = 0;
    DebugCollision = 1;
}

namespace {

// The contact probes look one sub-voxel ahead. A moving player keeps three
// sub-voxels from a wall ahead, more than the view's near plane, so the
// camera never looks into the wall. The sweep samples the move at half a
// sub-voxel, so even a wall one sub-voxel thin holds a sample.
constexpr float ProbeAhead = 1.0f / 16.0f;
constexpr float Lead = 0.1875f;
constexpr float SweepStep = 1.0f / 32.0f;
// A player found inside rock is pushed out at least this fast.
constexpr int32_t StuckPush = 100;

// One collision step: the player, the ship copy, the displacement and the
// share of it the player moves on each axis.
struct Motion {
    Player& player;
    const Ship& ship;
    float d[3];
    float factor[3];
    float to[3];  // where the player ends; the sweep sets it, else p - factor * d
};

bool Differs(const Motion& m, int axis) { return m.player.velocity[axis] != m.ship.Velocity[axis]; }

int64_t Relative(const Motion& m, int axis) {
    return static_cast<int64_t>(m.player.velocity[axis]) - m.ship.Velocity[axis];
}

// A wall on one axis: the player feels the change and moves with the ship.
void Contact(Motion& m, int axis) {
    ImpactCheck(m.player, static_cast<float>(Relative(m, axis)));
    m.player.velocity[axis] = m.ship.Velocity[axis];
}

bool SolidNear(const Motion& m, float ox, float oy, float oz) {
    const float* p = m.player.shipPos;
    return PointSolid(m.ship, p[0] + ox, p[1] + oy, p[2] + oz) != 0;
}

// Walls one sub-voxel ahead on single axes and on pairs of them; answers
// whether any was met.
bool ContactProbes(Motion& m) {
    float o[3];
    for (int axis = 0; axis < 3; ++axis)
        o[axis] = m.player.velocity[axis] < m.ship.Velocity[axis] ? ProbeAhead : -ProbeAhead;
    bool contact = false;
    for (int axis = 0; axis < 3; ++axis) {
        float offset[3] = {0.0f, 0.0f, 0.0f};
        offset[axis] = o[axis];
        if (Differs(m, axis) && SolidNear(m, offset[0], offset[1], offset[2])) {
            Contact(m, axis);
            m.factor[axis] = 0.0f;
            contact = true;
        }
    }
    // The pairs, as (first axis, second axis); a corner on x and y makes the
    // y and z pair needless.
    bool cornerXY = false;
    if (Differs(m, 0) && Differs(m, 1) && SolidNear(m, o[0], o[1], 0.0f)) {
        Contact(m, 0);
        Contact(m, 1);
        m.factor[0] = m.factor[1] = 0.0f;
        contact = cornerXY = true;
    }
    if (!cornerXY && Differs(m, 1) && Differs(m, 2) && SolidNear(m, 0.0f, o[1], o[2])) {
        Contact(m, 1);
        Contact(m, 2);
        m.factor[1] = m.factor[2] = 0.0f;
        contact = true;
    }
    if (Differs(m, 0) && Differs(m, 2) && SolidNear(m, o[0], 0.0f, o[2])) {
        Contact(m, 0);
        Contact(m, 2);
        m.factor[0] = m.factor[2] = 0.0f;
        contact = true;
    }
    return contact;
}

// Bounces the relative velocity off the wall: slow touches keep half of it,
// hard ones little.
void Bounce(Motion& m, int axis) {
    const int64_t r = Relative(m, axis);
    ImpactCheck(m.player, static_cast<float>(r));
    const int64_t magnitude = r < 0 ? -r : r;
    const double keep = magnitude <= 100 ? 0.5 : magnitude <= 3000 ? 0.1 : 0.05;
    const int64_t bounced = static_cast<int64_t>(std::trunc(static_cast<double>(r) * keep));
    m.player.velocity[axis] = TruncateToInt32(static_cast<double>(m.ship.Velocity[axis] - bounced));
}

// The part [t0, t1] of the move p + t * move (t from 0 to 1) inside the
// ship's span, where blocks can be met; false when it never enters it.
bool ClipToSpan(const float p[3], const float move[3], float& t0, float& t1) {
    const float low = -1.0f, high = static_cast<float>(ShipSpan) + 1.0f;
    t0 = 0.0f;
    t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (move[axis] == 0.0f) {
            if (p[axis] < low || p[axis] > high) return false;
            continue;
        }
        float a = (low - p[axis]) / move[axis], b = (high - p[axis]) / move[axis];
        if (a > b) std::swap(a, b);
        t0 = std::fmax(t0, a);
        t1 = std::fmin(t1, b);
    }
    return t0 < t1;
}

// The sample point moved by `delta` on one axis, with the lead ahead of it.
bool Blocked(const Motion& m, const float at[3], int axis, float delta) {
    float probe[3] = {at[0], at[1], at[2]};
    probe[axis] += delta;
    if (PointSolid(m.ship, probe[0], probe[1], probe[2])) return true;
    probe[axis] += delta < 0.0f ? -Lead : Lead;
    return PointSolid(m.ship, probe[0], probe[1], probe[2]) != 0;
}

void DebugSample(const float at[3], int left) {
    AppendDebugMarker(at[0], at[1], at[2]);
    std::printf("Count: %i : %f %f %f \n", left, at[0], at[1], at[2]);
}

// Sweeps the whole move in samples no longer than a sub-voxel, one axis at
// a time, so the player slides along a wall. An axis that would enter solid
// matter (or come within the lead of it) bounces and keeps the position of
// its last free sample; the others go on.
void SweepMove(Motion& m) {
    const float* p = m.player.shipPos;
    const bool debug = KeyDown(kKeyF4);
    if (debug) {
        std::printf("RayLength: %f %f %f \n", m.d[0], m.d[1], m.d[2]);
        std::printf("Points: %f %f %f : %f %f %f \n", p[0], p[1], p[2], p[0] + m.d[0], p[1] + m.d[1], p[2] + m.d[2]);
    }
    const float move[3] = {-m.d[0], -m.d[1], -m.d[2]};
    float t0, t1;
    if (!ClipToSpan(p, move, t0, t1)) return;
    const float longest = std::fmax(std::fabs(move[0]), std::fmax(std::fabs(move[1]), std::fabs(move[2])));
    const int samples = static_cast<int>(std::ceil((t1 - t0) * longest / SweepStep));
    bool free[3] = {move[0] != 0.0f, move[1] != 0.0f, move[2] != 0.0f};
    float at[3];
    for (int axis = 0; axis < 3; ++axis) at[axis] = p[axis] + t0 * move[axis];
    for (int i = 1; i <= samples && (free[0] || free[1] || free[2]); ++i) {
        if (debug) DebugSample(at, samples - i + 1);
        const float t = t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(samples);
        for (int axis = 0; axis < 3; ++axis) {
            if (!free[axis]) continue;
            const float next = p[axis] + move[axis] * t;
            if (Blocked(m, at, axis, next - at[axis])) {
                Bounce(m, axis);
                free[axis] = false;
            } else {
                at[axis] = next;
            }
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        if (!free[axis] && move[axis] != 0.0f) m.to[axis] = at[axis];
}

// Inside solid matter: reverse out of it, faster each tick it lasts.
void PushOut(Player& player) {
    if (!PlayerStuck) {
        PlayerStuck = 1;
        for (int32_t& v : player.velocity) {
            int64_t push = v;
            if (push >= 0 && push < StuckPush) push = StuckPush;
            if (push < 0 && push > -StuckPush) push = -StuckPush;
            v = TruncateToInt32(static_cast<double>(-push));
        }
    } else {
        for (int32_t& v : player.velocity) v = TruncateToInt32(static_cast<double>(v) * 1.1);
    }
}

// The player's displacement through the ship for one tick.
void Displacement(const Player& player, const Ship& ship, float d[3]) {
    for (int axis = 0; axis < 3; ++axis)
        d[axis] = static_cast<float>(static_cast<int64_t>(player.velocity[axis]) - ship.Velocity[axis]) * 0.0001f;
}

void Move(Motion& m) {
    Player& player = m.player;
    double speed = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        player.shipPos[axis] = m.to[axis];
        player.solarPos[axis] =
            m.ship.SolarLoc[axis] + static_cast<int64_t>(static_cast<double>(player.shipPos[axis]) * SolarPerBlock);
        speed += std::fabs(static_cast<double>(player.velocity[axis]));
    }
    player.speed = TruncateToInt32(speed);
}

}  // namespace

void MovePlayerInShip(Player& player, const Ship& ship, float dx, float dy, float dz) {
    Motion m{player, ship, {dx, dy, dz}, {1.0f, 1.0f, 1.0f}, {}};
    const float* p = player.shipPos;
    bool sweep = false;
    if (!DebugCollision) {
        // The collision switch is off: through the walls.
    } else if (PointSolid(ship, p[0], p[1], p[2])) {
        // The way out follows the reversed velocity, not the one that led in.
        PushOut(player);
        Displacement(player, ship, m.d);
    } else if (player.suitFlags & AnchoredBit) {
        PlayerStuck = 0;
        for (int axis = 0; axis < 3; ++axis) player.velocity[axis] = ship.Velocity[axis];
        Displacement(player, ship, m.d);
    } else if (dx == 0.0f && dy == 0.0f && dz == 0.0f) {
        PlayerStuck = 0;
    } else {
        PlayerStuck = 0;
        sweep = !ContactProbes(m);
    }
    for (int axis = 0; axis < 3; ++axis) m.to[axis] = p[axis] - m.factor[axis] * m.d[axis];
    if (sweep) SweepMove(m);
    Move(m);
}

void RunCollisionPass() {
    const Ship* current = PlayerShip(GamePlayer);
    if (current == nullptr) return;
    const Ship ship = *current;
    float d[3];
    Displacement(GamePlayer, ship, d);
    MovePlayerInShip(GamePlayer, ship, d[0], d[1], d[2]);
}
