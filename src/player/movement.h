// The player's movement physics: thrust into velocity under the speed limit,
// and the suit's dampening towards the ship's velocity. Runs on the movement
// thread under MotionLock, after the input step has filled the thrust.
#pragma once

#include <cstdint>

struct Player;
struct Ship;

// The six movement keys, in the order the input step polls them.
enum MoveKey : int { MoveForward, MoveBackward, MoveLeft, MoveRight, MoveUp, MoveDown, MoveKeyCount };

// Unit direction of a movement key from the player's look angles.
void MoveDirection(const Player& player, MoveKey key, float direction[3]);

// Adds the accumulated thrust to the velocity unless the new speed would
// reach MaxSpeed (0: no limit); a thrust that is dropped stays in the
// accumulator until the next input step empties it.
void ApplyThrust(Player& player, float accumulator[3]);

// Moves the velocity by `step` towards the target. Answers 1 (velocity and
// speed at the target) when the difference was within the step, else 0.
int DampTowards(Player& player, float step, int32_t targetX, int32_t targetY, int32_t targetZ);

// The physics of one movement tick: ApplyThrust, then the dampening of
// DampeningMode towards the ship's velocity.
void RunMovementPhysics(Player& player, const Ship& ship);

// The player's current ship in WorldShips, or null when the index is stale.
Ship* PlayerShip(const Player& player);

// Float to int32 toward zero, held inside the int32 range.
int32_t TruncateToInt32(double value);
