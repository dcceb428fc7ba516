// The input step of the movement thread: held movement keys become this
// tick's thrust, and the Stop key grabs a nearby wall or brakes with the
// suit jets. Runs under MotionLock.
#pragma once

#include "player/movement.h"

struct Player;
struct Ship;

// Thrust while the player is not pushing off.
constexpr float SuitThrust = 85.0f;
constexpr float SuitThrustShift = 120.0f;
constexpr float WeakThrust = 28.333334f;  // boost reserve spent
constexpr float WeakThrustShift = 40.0f;

// Push-off thrust: a wall ahead, and per block touched when none is.
constexpr float PushOffWallAhead = 0.8f;
constexpr float PushOffPerBlock = 333.33334f;
constexpr float PushOffCrowded = 0.2f;  // five or more blocks touched

// One input step for GamePlayer in its current ship.
void PlayerInputStep();
// The same for a given player and ship (the ship's blocks and velocity).
void PlayerInputStep(Player& player, const Ship& ship);

// The thrust of a movement key after letting go of a wall: small when a
// wall lies within about 3 blocks ahead, else it grows with the blocks
// around the player's cell.
float PushOffThrust(MoveKey key, const Ship& ship, const Player& player);
