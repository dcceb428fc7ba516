#include "player/collision.h"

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

// The contact probes look one sub-voxel ahead; the box probe of a short ray
// looks three sub-voxels to each side of the ray's point.
constexpr float ProbeAhead = 1.0f / 16.0f;
constexpr float BoxProbe = 0.1875f;
// A player found inside rock is pushed out at least this fast.
constexpr int32_t StuckPush = 100;

// One collision step: the player, the ship copy, the displacement and the
// share of it the player moves on each axis.
struct Motion {
    Player& player;
    const Ship& ship;
    float d[3];
    float factor[3];
};

bool Differs(const Motion& m, int axis) {
    return m.player.velocity[axis] != m.ship.Velocity[axis];
}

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

// The axis that moves first in the ray's cycle: the one of the largest
// displacement.
int StruckAxis(const Ray& ray) {
    if (ray.PhaseX == 1) return 0;
    if (ray.PhaseY == 1) return 1;
    return 2;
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

// The share of the displacement on an axis that the ray covered up to
// `free`, the last point before the wall.
float CoveredShare(const Motion& m, const float free[3], int axis) {
    if (m.d[axis] == 0.0f) return 1.0f;
    const float share = (m.player.shipPos[axis] - free[axis]) / m.d[axis];
    return std::fmin(1.0f, std::fmax(0.0f, share));
}

// After a hit the player moves up to the wall on the struck axis; the other
// axes keep their whole movement unless the wall came within half of it.
void ReduceFactors(Motion& m, int struck, const float free[3]) {
    m.factor[struck] = CoveredShare(m, free, struck);
    if (m.factor[struck] >= 0.5f) return;
    for (int axis = 0; axis < 3; ++axis)
        if (axis != struck) m.factor[axis] = CoveredShare(m, free, axis);
}

bool BoxProbeHit(const Motion& m, const Ray& ray, const float b[3]) {
    const float* q = ray.Pos;
    return PointSolid(m.ship, q[0] + b[0], q[1], q[2]) || PointSolid(m.ship, q[0], q[1] + b[1], q[2]) ||
           PointSolid(m.ship, q[0], q[1], q[2] + b[2]);
}

// Walks a ray along the movement; on a wall the player bounces and stops
// short of it.
void RayWalk(Motion& m) {
    const float* p = m.player.shipPos;
    const float q[3] = {p[0] + m.d[0], p[1] + m.d[1], p[2] + m.d[2]};
    const bool debug = KeyDown(kKeyF4);
    if (debug) {
        std::printf("RayLength: %f %f %f \n", m.d[0], m.d[1], m.d[2]);
        std::printf("Points: %f %f %f : %f %f %f \n", p[0], p[1], p[2], q[0], q[1], q[2]);
    }
    Ray ray = ProbeRay(p, q);
    const bool box = ray.StepsLeft <= 16;
    float b[3];
    for (int axis = 0; axis < 3; ++axis) b[axis] = m.d[axis] < 0.0f ? BoxProbe : -BoxProbe;
    for (;;) {
        if (debug) {
            AppendDebugMarker(ray.Pos[0], ray.Pos[1], ray.Pos[2]);
            std::printf("Count: %i : %f %f %f \n", ray.StepsLeft, ray.Pos[0], ray.Pos[1], ray.Pos[2]);
        }
        const float free[3] = {ray.Pos[0], ray.Pos[1], ray.Pos[2]};
        const int answer = StepSubVoxel(ray, m.ship);
        if (answer == RayOutOfSteps) return;
        if (answer == RayHit || (answer == RayEmpty && box && BoxProbeHit(m, ray, b))) {
            const int struck = StruckAxis(ray);
            Bounce(m, struck);
            ReduceFactors(m, struck, free);
            return;
        }
    }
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

void Move(Motion& m) {
    Player& player = m.player;
    double speed = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        player.shipPos[axis] -= m.factor[axis] * m.d[axis];
        player.solarPos[axis] =
            m.ship.SolarLoc[axis] + static_cast<int64_t>(static_cast<double>(player.shipPos[axis]) * SolarPerBlock);
        speed += std::fabs(static_cast<double>(player.velocity[axis]));
    }
    player.speed = TruncateToInt32(speed);
}

}  // namespace

void MovePlayerInShip(Player& player, const Ship& ship, float dx, float dy, float dz) {
    Motion m{player, ship, {dx, dy, dz}, {1.0f, 1.0f, 1.0f}};
    const float* p = player.shipPos;
    if (!DebugCollision) {
        // The collision switch is off: through the walls.
    } else if (PointSolid(ship, p[0], p[1], p[2])) {
        PushOut(player);
    } else if (player.suitFlags & AnchoredBit) {
        PlayerStuck = 0;
        for (int axis = 0; axis < 3; ++axis) player.velocity[axis] = ship.Velocity[axis];
    } else if (dx == 0.0f && dy == 0.0f && dz == 0.0f) {
        PlayerStuck = 0;
    } else {
        PlayerStuck = 0;
        if (!ContactProbes(m)) RayWalk(m);
    }
    Move(m);
}

void RunCollisionPass() {
    const Ship* current = PlayerShip(GamePlayer);
    if (current == nullptr) return;
    const Ship ship = *current;
    float d[3];
    for (int axis = 0; axis < 3; ++axis)
        d[axis] = static_cast<float>(static_cast<int64_t>(GamePlayer.velocity[axis]) - ship.Velocity[axis]) * 0.0001f;
    MovePlayerInShip(GamePlayer, ship, d[0], d[1], d[2]);
}
