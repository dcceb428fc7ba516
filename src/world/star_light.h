// The star: a light from one fixed direction, so far away that its rays are
// parallel. Every block keeps which of its faces the star shines on (the
// face is turned toward it and nothing opaque stands in the way) and which
// look out into open space (the sky's faint light reaches them); the cache
// build turns both into light. Opaque blocks stop both rays; glass and
// see-through components let them pass. The marks follow every change of
// the ship through the same edits and light batches as the lamps, under
// WorldLock.
#pragma once

#include <array>
#include <vector>

struct Ship;

// Toward the star, of length 1: above, to the right and behind the player
// as a new game starts, so the start asteroid's near sides are in the light.
constexpr float kStarDirection[3] = {0.4803f, 0.7404f, 0.4703f};

// Cells a ray looks along at most: a ship throws its shadow that far.
constexpr int kStarReach = 256;

// Marks every block of the ship afresh.
void ShineStar(Ship& ship);

// Brings the marks up to date after the cell at (x, y, z) changed: its own
// block's, and those of every block whose rays pass the cell.
void FollowStarAround(Ship& ship, int x, int y, int z);

// The same after a batch of changes; many at once mark the whole ship.
void FollowStarChanges(Ship& ship, const std::vector<std::array<int, 3>>& cells);
