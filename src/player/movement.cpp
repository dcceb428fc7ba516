#include "player/movement.h"

#include <cmath>

#include "defs/options.h"
#include "player/player.h"
#include "world/ship.h"
#include "world/ship_list.h"

// The full dampening step, in velocity units per tick.
constexpr float DampeningStep = 120.0f;
// The brake's step: twice the dampening's, so that holding Space stops the
// player in half the time that letting go does.
constexpr float BrakeStep = 2.0f * DampeningStep;

void MoveDirection(const Player& p, MoveKey key, float direction[3]) {
    const float sp = p.sinPitch, cp = p.cosPitch, sy = p.sinYaw, cy = p.cosYaw;
    const float table[MoveKeyCount][3] = {
        {sy * cp, -sp, cp * cy},    // forward
        {-sy * cp, sp, -cp * cy},   // backward
        {cy, 0.0f, -sy},            // left
        {-cy, 0.0f, sy},            // right
        {sy * sp, cp, sp * cy},     // up
        {-sy * sp, -cp, -sp * cy},  // down
    };
    for (int axis = 0; axis < 3; ++axis) direction[axis] = table[key][axis];
}

int32_t TruncateToInt32(double value) {
    // A velocity pushed on for long enough (a player stuck in rock speeds up
    // by a tenth every tick) must not leave the range it is stored in.
    if (!(value > -2147483648.0)) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}

static int32_t ManhattanSpeed(const int32_t velocity[3]) {
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) sum += std::fabs(static_cast<double>(velocity[axis]));
    return TruncateToInt32(sum);
}

void ApplyThrust(Player& player, float accumulator[3]) {
    float next[3];
    float speed = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        next[axis] = static_cast<float>(player.velocity[axis]) + accumulator[axis];
        speed += std::fabs(next[axis]);
    }
    const uint32_t limit = GameOptions.maxSpeed;
    // A thrust that would reach the limit is dropped whole.
    if (limit != 0 && !(speed < static_cast<float>(limit))) return;
    for (int axis = 0; axis < 3; ++axis) {
        player.velocity[axis] = TruncateToInt32(next[axis]);
        accumulator[axis] = 0.0f;
    }
    player.speed = TruncateToInt32(speed);
}

int DampTowards(Player& player, float step, int32_t targetX, int32_t targetY, int32_t targetZ) {
    const int32_t target[3] = {targetX, targetY, targetZ};
    double difference = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        difference += std::fabs(static_cast<double>(player.velocity[axis]) - target[axis]);
    const double d = std::trunc(difference);
    if (d <= step) {
        for (int axis = 0; axis < 3; ++axis) player.velocity[axis] = target[axis];
        // Kept in step with the velocity: a stale speed would switch the
        // dampening (and the jets' sound) back on after the stop.
        player.speed = ManhattanSpeed(player.velocity);
        return 1;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double v = player.velocity[axis];
        if (step > std::fabs(v)) {
            player.velocity[axis] = target[axis];
        } else {
            player.velocity[axis] = TruncateToInt32(v - step * (v - target[axis]) / d);
        }
    }
    player.speed = ManhattanSpeed(player.velocity);
    return 0;
}

void RunMovementPhysics(Player& player, const Ship& ship) {
    ApplyThrust(player, ThrustAccumulator);
    if ((player.suitFlags & AnchoredBit) || player.boostReserve < 2) return;
    const uint8_t mode = DampeningMode;
    float step;
    if (mode == 1) {
        step = GameOptions.inertialDampening * DampeningStep;
    } else if (mode == 2) {
        step = BrakeStep;
    } else {
        return;
    }
    if (DampTowards(player, step, ship.Velocity[0], ship.Velocity[1], ship.Velocity[2])) DampeningMode = 0;
}

Ship* PlayerShip(const Player& player) {
    if (player.shipIndex >= WorldShips.Count || WorldShips.Ships == nullptr) return nullptr;
    return &WorldShips.Ships[player.shipIndex];
}
