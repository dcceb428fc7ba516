#include "player/collision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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

constexpr float SubVoxel = 1.0f / 16.0f;
// The body rests this far short of a face: more than the float step at the
// far end of the ship's span, so a resting body never reaches into the face.
constexpr float Gap = 1.0f / 256.0f;
// A move is taken in strides of one sub-voxel, each axis in turn, so the
// body follows the line of the move and slides along what it meets.
constexpr float Stride = SubVoxel;
// A player found inside rock is pushed out at least this fast.
constexpr int32_t StuckPush = 100;

// One collision step: the player, the ship copy and the displacement.
struct Motion {
    Player& player;
    const Ship& ship;
    float d[3];
    float to[3];  // where the player ends; the sweep sets it, else p - d
    float moved[3];  // to - p, kept exact where nothing stopped the move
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

int VoxelIndex(float coordinate) { return static_cast<int>(std::floor(coordinate * 16.0f)); }

bool SolidVoxel(const Ship& ship, const int voxel[3]) {
    return PointSolid(ship, (static_cast<float>(voxel[0]) + 0.5f) * SubVoxel,
                      (static_cast<float>(voxel[1]) + 0.5f) * SubVoxel,
                      (static_cast<float>(voxel[2]) + 0.5f) * SubVoxel) != 0;
}

// How far the body reaches from the eye on each side of each axis (side 0
// towards -, 1 towards +): the margin, or less where matter is nearer on the
// eye's own line, as when a block was placed right beside the player. What
// the body already overlaps so never holds it back from moving along it.
struct Body {
    float reach[3][2];
};

Body BodyAt(const Ship& ship, const float p[3]) {
    Body body;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const float sign = side ? 1.0f : -1.0f;
            body.reach[axis][side] = BodyMargin;
            int voxel[3] = {VoxelIndex(p[0]), VoxelIndex(p[1]), VoxelIndex(p[2])};
            const int eye = voxel[axis];
            for (int k = 1; k * SubVoxel <= BodyMargin + SubVoxel; ++k) {
                voxel[axis] = eye + (side ? k : -k);
                if (!SolidVoxel(ship, voxel)) continue;
                const float face = static_cast<float>(voxel[axis] + (side ? 0 : 1)) * SubVoxel;
                body.reach[axis][side] = std::clamp(sign * (face - p[axis]) - Gap, 0.0f, BodyMargin);
                break;
            }
        }
    }
    return body;
}

// The sub-voxel columns the body covers across one axis, first to last on
// each of the two other axes.
void CrossSection(const float p[3], const Body& body, int axis, int from[3], int to[3]) {
    for (int b = 0; b < 3; ++b) {
        if (b == axis) continue;
        from[b] = VoxelIndex(p[b] - body.reach[b][0]);
        to[b] = static_cast<int>(std::ceil((p[b] + body.reach[b][1]) * 16.0f)) - 1;
    }
}

// Whether any sub-voxel of the layer (on `axis`, across the body) is solid.
bool LayerSolid(const Ship& ship, int axis, int layer, const int from[3], const int to[3]) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    int voxel[3];
    voxel[axis] = layer;
    for (voxel[u] = from[u]; voxel[u] <= to[u]; ++voxel[u])
        for (voxel[v] = from[v]; voxel[v] <= to[v]; ++voxel[v])
            if (SolidVoxel(ship, voxel)) return true;
    return false;
}

enum class Met { Nothing, Touching, Wall };

// Moves the body's leading face on one axis by delta, towards + (side 1) or
// - (side 0), up to the first solid sub-voxel layer ahead of it. The layer
// right ahead of the face is always looked at, as a wall there touches the
// body however slowly it moves (a float step far out in the span may even
// round a slow stride to nothing). Touching: that layer was the very next one.
Met StepAxis(const Ship& ship, float p[3], const Body& body, int axis, int side, float delta) {
    const float lead = side ? p[axis] + body.reach[axis][1] : p[axis] - body.reach[axis][0];
    const int first = VoxelIndex(lead) + (side ? 1 : -1);
    const int last = side ? std::max(first, VoxelIndex(lead + delta)) : std::min(first, VoxelIndex(lead + delta));
    int from[3], to[3];
    CrossSection(p, body, axis, from, to);
    const int step = side ? 1 : -1;
    for (int layer = first; side ? layer <= last : layer >= last; layer += step) {
        if (!LayerSolid(ship, axis, layer, from, to)) continue;
        const float face = static_cast<float>(layer + (side ? 0 : 1)) * SubVoxel;
        p[axis] = side ? face - Gap - body.reach[axis][1] : face + Gap + body.reach[axis][0];
        return layer == first ? Met::Touching : Met::Wall;
    }
    p[axis] += delta;
    return Met::Nothing;
}

void DebugSample(const float at[3], int left) {
    AppendDebugMarker(at[0], at[1], at[2]);
    std::printf("Count: %i : %f %f %f \n", left, at[0], at[1], at[2]);
}

// Whether the player's own thrust drives it mostly into the wall on axis:
// then the wall holds the suit, which does not slide along it. A glancing
// thrust, as along a floor, slides on.
bool ThrustsInto(const Motion& m, int axis) {
    if (!(m.player.modeFlags & MovingBit)) return false;
    const int64_t into = std::llabs(Relative(m, axis));
    for (int other = 0; other < 3; ++other)
        if (other != axis && std::llabs(Relative(m, other)) > into) return false;
    return true;
}

// A wall met on one axis: a touch stops the player there, a wall further
// off is hit and bounced from. A player thrusting into the wall is held by
// it on the other axes too.
void MeetWall(Motion& m, int axis, Met met, bool free[3]) {
    const bool held = ThrustsInto(m, axis);
    if (met == Met::Touching) Contact(m, axis);
    else Bounce(m, axis);
    free[axis] = false;
    if (!held) return;
    for (int other = 0; other < 3; ++other) {
        if (!free[other]) continue;
        if (Differs(m, other)) Contact(m, other);
        free[other] = false;
    }
}

// Sweeps the body through the whole move in strides of a sub-voxel, one
// axis at a time. An axis that meets solid matter stops at its face, keeping
// the body's margin; the others go on, so a drifting player slides along.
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
    const int strides = std::max(1, static_cast<int>(std::ceil((t1 - t0) * longest / Stride)));
    bool free[3] = {move[0] != 0.0f, move[1] != 0.0f, move[2] != 0.0f};
    // The longest part of the move goes first in every stride: a thrust
    // mostly into a wall meets it before the sideways part has moved the
    // body, so the wall holds the body still.
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int a, int b) { return std::fabs(move[a]) > std::fabs(move[b]); });
    float at[3];
    for (int axis = 0; axis < 3; ++axis) at[axis] = p[axis] + t0 * move[axis];
    for (int i = 1; i <= strides && (free[0] || free[1] || free[2]); ++i) {
        if (debug) DebugSample(at, strides - i + 1);
        const Body body = BodyAt(m.ship, at);
        const float t = t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(strides);
        for (const int axis : order) {
            if (!free[axis]) continue;
            const int side = move[axis] > 0.0f ? 1 : 0;
            Met met = StepAxis(m.ship, at, body, axis, side, p[axis] + move[axis] * t - at[axis]);
            // Only a wall touched where the tick began is a touch; one
            // reached on the way is hit.
            if (met == Met::Touching && i > 1) met = Met::Wall;
            if (met != Met::Nothing) MeetWall(m, axis, met, free);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (free[axis] || move[axis] == 0.0f) continue;
        m.to[axis] = at[axis];
        m.moved[axis] = at[axis] - p[axis];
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
        player.shipMove[axis] = m.moved[axis];
        player.solarPos[axis] =
            m.ship.SolarLoc[axis] + static_cast<int64_t>(static_cast<double>(player.shipPos[axis]) * SolarPerBlock);
        speed += std::fabs(static_cast<double>(player.velocity[axis]));
    }
    player.speed = TruncateToInt32(speed);
}

}  // namespace

void MovePlayerInShip(Player& player, const Ship& ship, float dx, float dy, float dz) {
    Motion m{player, ship, {dx, dy, dz}, {}, {}};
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
        sweep = true;
    }
    for (int axis = 0; axis < 3; ++axis) {
        m.to[axis] = p[axis] - m.d[axis];
        m.moved[axis] = -m.d[axis];
    }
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
