// The flashlight's light is baked into the voxel caches of the blocks near
// the viewer when they are built, so switching it, or carrying it to another
// place, asks those blocks for a rebuild. Called by the voxel pass's step
// with WorldLock held.
#pragma once

struct Player;
struct Ship;

// Reach of the flashlight in blocks along the axes (its light fades to 0
// there).
constexpr int kFlashlightReach = 16;

// Marks the blocks the flashlight reaches, or reached at the last call, for
// rebuild when it was switched or the viewer moved a block or more since.
void FollowFlashlight(Ship& ship, const Player& viewer);

// Forgets where the light was (a new game, a test).
void ResetFlashlightFollower();
