#include "player/player_input.h"

#include "audio/sound.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "player/impact.h"
#include "player/player.h"
#include "world/block_reads.h"
#include "world/ship.h"

namespace {

// Pitch of the airlock sound when the suit grabs a wall.
constexpr float GrabPitch = 16.0f;
constexpr float GrabGain = 0.5f;
// The jets' gain per unit of thrust level.
constexpr float JetGainPerThrust = 0.0055555557f;

// Looks the binding up at each call, so a changed option counts from the next poll.
int KeyOf(MoveKey key) {
    switch (key) {
        case MoveForward: return GameOptions.keyMoveForward;
        case MoveBackward: return GameOptions.keyMoveBackward;
        case MoveLeft: return GameOptions.keyMoveLeft;
        case MoveRight: return GameOptions.keyMoveRight;
        case MoveUp: return GameOptions.keyMoveUp;
        default: return GameOptions.keyMoveDown;
    }
}

// A block at the player's cell moved by (dx, dy, dz), each coordinate
// truncated toward zero after the offset is added.
bool BlockNear(const Ship& ship, const Player& player, float dx, float dy, float dz) {
    // Truncation follows the offset: 10.7 - 1 gives cell 9, but 0.5 - 1 gives -0.5 and so cell 0,
    // the player's own.
    return BlockInSpace(ship, static_cast<int>(player.shipPos[0] + dx), static_cast<int>(player.shipPos[1] + dy),
                        static_cast<int>(player.shipPos[2] + dz));
}

// The six face neighbours and the player's own cell, in probing order.
constexpr float Around[7][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 0, 0}};

// Diagonal neighbours do not count, but a block in the player's own cell does.
bool WallWithinReach(const Ship& ship, const Player& player) {
    for (const auto& offset : Around)
        if (BlockNear(ship, player, offset[0], offset[1], offset[2])) return true;
    return false;
}

// Stop next to a wall: hold on to it, matching the ship's velocity.
void GrabWall(Player& player, const Ship& ship) {
    // The velocity is matched at once below, so braking still under way has nothing left to do.
    DampeningMode = 0;
    // Must come before the velocity is overwritten, since the impact is measured from the
    // difference to the ship. Subtracting in 64 bits keeps two large opposite velocities from
    // overflowing.
    for (int axis = 0; axis < 3; ++axis)
        ImpactCheck(player, static_cast<float>(static_cast<int64_t>(player.velocity[axis]) - ship.Velocity[axis]));
    for (int axis = 0; axis < 3; ++axis) player.velocity[axis] = ship.Velocity[axis];
    PlayEffect(AirlockSound, GrabPitch, GrabGain);
    player.suitFlags |= AnchoredBit;
}

// Stop in open space: the jets brake to the ship's velocity.
void Brake(Player& player) {
    if (player.speed < 1 || player.boostReserve < 2 || (player.modeFlags & PushOffModeBit) || player.thrustReserve < 2)
        return;
    // Outlasts the key press: RunMovementPhysics goes on braking each tick and clears the mode
    // once the ship's velocity is reached.
    DampeningMode = 2;
    if (player.speed > 24999) player.aimFlags[0] |= FastBit;
    else player.aimFlags[0] &= static_cast<uint8_t>(~FastBit);
    // ThrustLevel still holds the thrust of the last movement key handled, so braking is as loud
    // as that was: 85 gives a gain of about 0.47.
    const float gain = ThrustLevel * JetGainPerThrust;
    SetSourceGain(JetStartSound, gain);
    SetSourceGain(JetLoopSound, gain);
    SetSourceGain(JetStopSound, gain);
}

void HandleStop(Player& player, const Ship& ship) {
    if (player.suitFlags & AnchoredBit) return;
    if (WallWithinReach(ship, player)) {
        GrabWall(player, ship);
    } else {
        Brake(player);
    }
}

// The suit's own thrust, or 0 when the jets are out of reserve.
float SuitJetThrust(const Player& player) {
    const bool shift = KeyDown(kKeyLeftShift);
    if (player.boostReserve < 2) return shift ? WeakThrustShift : WeakThrust;
    return shift ? SuitThrustShift : SuitThrust;
}

// Held keys add up, so opposite jet keys cancel and two at right angles with 85 each give about
// 120. ThrustLevel is not a sum: it ends as the value of the last held key.
void ThrustFromKeys(Player& player, const Ship& ship) {
    for (int k = 0; k < MoveKeyCount; ++k) {
        const MoveKey key = static_cast<MoveKey>(k);
        if (!ControlDown(KeyOf(key))) continue;
        // Zeroed first so that a key skipped for lack of reserve leaves the level at 0.
        ThrustLevel = 0.0f;
        float thrust;
        if (!(player.modeFlags & PushOffModeBit)) {
            if (player.thrustReserve < 2) continue;
            thrust = SuitJetThrust(player);
            player.modeFlags |= MovingBit;
        } else {
            thrust = PushOffThrust(key, ship, player);
            // Letting go happens even when the thrust comes out as 0.
            player.suitFlags &= static_cast<uint8_t>(~AnchoredBit);
        }
        ThrustLevel = thrust;
        if (thrust == 0.0f) continue;
        float direction[3];
        MoveDirection(player, key, direction);
        for (int axis = 0; axis < 3; ++axis) ThrustAccumulator[axis] += thrust * direction[axis];
    }
}

}  // namespace

void PlayerInputStep() {
    Ship* ship = PlayerShip(GamePlayer);
    if (ship != nullptr) PlayerInputStep(GamePlayer, *ship);
}

void PlayerInputStep(Player& player, const Ship& ship) {
    // Keys go into the text field while it is open.
    if (UiMode == UiTextEntry) return;
    // Thrust that ApplyThrust dropped at the speed limit must not pile up, and a Stop tick must
    // start with none.
    for (float& thrust : ThrustAccumulator) thrust = 0.0f;
    if (ControlDown(GameOptions.keyStop)) {
        HandleStop(player, ship);
        return;
    }
    ThrustFromKeys(player, ship);
}

// Probes ahead in 25 steps of 1/8 block, up to 3.125 blocks. Only when that path is free does it
// count the blocks around the player.
float PushOffThrust(MoveKey key, const Ship& ship, const Player& player) {
    float direction[3];
    MoveDirection(player, key, direction);
    int own[3], previous[3];
    for (int axis = 0; axis < 3; ++axis) own[axis] = previous[axis] = static_cast<int>(player.shipPos[axis]);
    for (int i = 1; i <= 25; ++i) {
        const float k = 0.125f * static_cast<float>(i);
        int probe[3];
        for (int axis = 0; axis < 3; ++axis) {
            probe[axis] =
                direction[axis] != 0.0f ? static_cast<int>(player.shipPos[axis] + k * direction[axis]) : own[axis];
        }
        // Several probes fall in one cell, so a lookup is made only on entering a new one; the
        // player's own cell is therefore not taken for a wall ahead.
        const bool moved = probe[0] != previous[0] || probe[1] != previous[1] || probe[2] != previous[2];
        if (moved && BlockInSpace(ship, probe[0], probe[1], probe[2])) return PushOffWallAhead;
        for (int axis = 0; axis < 3; ++axis) previous[axis] = probe[axis];
    }
    int touched = 0;
    for (const auto& offset : Around)
        if (BlockNear(ship, player, offset[0], offset[1], offset[2])) ++touched;
    // Nothing to push against gives no thrust. Two blocks give about 667 and four about 1333,
    // while five or more drop to the small crowded value.
    if (touched == 0) return 0.0f;
    if (touched >= 5) return PushOffCrowded;
    return static_cast<float>(touched) * PushOffPerBlock;
}
