// The player's collisions with the current ship: the player moves through
// the ship by the difference of the two velocities, is kept out of solid
// sub-voxels, stops or bounces at walls and feels each wall as an impact.
// Runs in the ship-motion step under MotionLock.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

struct Player;
struct Ship;

// The player's body: the eye with this margin on every side, so walls stop
// the eye this far from their faces. It is wider than the view's near
// plane reaches at the widest field of view the settings offer on a 16:9
// window, so the view never cuts into a wall.
constexpr float BodyMargin = 0.25f;

// Set while the player is found inside solid matter; every other path of
// the collision step clears it.
extern Relaxed<uint8_t> PlayerStuck;

// The collision switch (F10 and the advanced settings tab): collisions happen
// while it is set.
extern Relaxed<uint8_t> DebugCollision;

// Not stuck, collisions on: the start values.
void ResetCollisionState();

// Moves the player by -(dx, dy, dz) through the ship copy, after the ship
// itself moved, with collisions while the collision switch is on: the body
// is swept through the move and stops at the first solid sub-voxel, with a
// touch (a wall within a sub-voxel where the tick began) or a bounce. Then
// refreshes solarPos and speed.
void MovePlayerInShip(Player& player, const Ship& ship, float dx, float dy, float dz);

// The collision pass of the ship-motion step for GamePlayer: the velocity
// relative to the current ship and MovePlayerInShip with a copy of it.
void RunCollisionPass();
