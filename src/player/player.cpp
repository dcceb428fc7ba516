#include "player/player.h"

#include <cmath>

Player GamePlayer;

float ThrustAccumulator[3];
Relaxed<float> ThrustLevel{0.0f};
Relaxed<uint8_t> DampeningMode{0};

void ResetPlayerMotion() {
    for (float& thrust : ThrustAccumulator) thrust = 0.0f;
    ThrustLevel = 0.0f;
    DampeningMode = 0;
}

// State 2 (whole) and the given facing, keeping the bits above the facing.
static void SetMarkerFlags(uint8_t& flags) { flags = static_cast<uint8_t>((flags & 0xe0) | BlockWhole | (1 << 2)); }

// Reads shipPos, so InitMotion must have zeroed it first; the aim, place and hit cells then all
// start at 0.
static void InitAim(Player& player) {
    for (int axis = 0; axis < 3; ++axis) {
        const uint16_t cell = static_cast<uint16_t>(static_cast<int>(player.shipPos[axis]));
        player.aimCell[axis] = cell;
        player.placeCell[axis] = cell;
        player.hitCell[axis] = cell;
        player.areaCorner[axis] = 0;
    }
    player.reach = 10.0f;
    player.aimFlags[0] = 1;
    // Clears bits 1, 3 and 5, sets bits 0 and 4 and keeps the rest: 0x00 becomes 0x11 and 0xff
    // becomes 0xd5.
    player.aimFlags[1] = static_cast<uint8_t>((player.aimFlags[1] & ~0x2a) | 0x11);
    SetMarkerFlags(player.aimMarker.Flags);
    player.aimMarker.Material = 1;
    player.aimMarker.Component = 1;
    SetMarkerFlags(player.aimedBlock.Flags);
    player.aimedBlock.Material = 1;
    player.aimedBlock.Component = 1;
}

static void InitMotion(Player& player) {
    for (int axis = 0; axis < 3; ++axis) {
        player.velocity[axis] = 0;
        player.shipPos[axis] = 0.0f;
    }
    player.speed = 0;
    player.pitch = player.yaw = player.roll = 0.0f;
    // MoveDirection reads these instead of the angles, so they must match the zero angles above;
    // forward is then (0, 0, 1).
    player.sinPitch = player.sinYaw = player.sinRoll = 0.0f;
    player.cosPitch = player.cosYaw = player.cosRoll = 1.0f;
}

void InitPlayer(Player& player) {
    player.suitFlags = static_cast<uint8_t>((player.suitFlags & ~0x15) | SuitSealedBit);
    InitMotion(player);
    player.unusedStart[0] = 0;
    player.unusedStart[1] = 0;
    player.unusedStart[2] &= 0x80;
    player.modeFlags &= 0xe0;
    player.unused200 = 200;
    player.unusedOne = 1;
    player.unused1200 = 1200;
    player.thrustReserve = 30000;
    player.boostReserve = 32000;
    player.toolPower = 2000;
    player.shipIndex = 0;
    SetBlockState(player.buildBlock, BlockWhole);
    player.buildBlock.Material = 1;
    player.buildBlock.Component = 2;
    InitAim(player);
}

void SetViewAngles(Player& player, float pitch, float yaw) {
    constexpr float kRadians = 0.017453292f;
    player.pitch = pitch;
    player.yaw = yaw;
    player.sinPitch = std::sin(pitch * kRadians);
    player.cosPitch = std::cos(pitch * kRadians);
    player.sinYaw = std::sin(yaw * kRadians);
    player.cosYaw = std::cos(yaw * kRadians);
    player.sinRoll = std::sin(player.roll * kRadians);
    player.cosRoll = std::cos(player.roll * kRadians);
}

// The view runs along (-cos p sin y, sin p, -cos p cos y).
void FacePoint(Player& player, const float point[3]) {
    const float d[3] = {point[0] - player.shipPos[0], point[1] - player.shipPos[1], point[2] - player.shipPos[2]};
    const float flat = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (flat < 1e-4f && std::fabs(d[1]) < 1e-4f) return;
    constexpr float kDegrees = 57.29578f;
    SetViewAngles(player, std::atan2(d[1], flat) * kDegrees, std::atan2(-d[0], -d[2]) * kDegrees);
}
