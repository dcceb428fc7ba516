// The random asteroid a player without a saved ship starts on: a lumpy clump
// grown by a random, depth-limited flood fill from a seed block at the
// centre and from points found by rays cast outward from it. The draws come
// in a fixed order, so one seed always gives one asteroid.
#pragma once

#include <cstdint>

#include <dSFMT.h>

#include "core/relaxed.h"
#include "world/block.h"

struct Ship;

// The ship block at the asteroid's centre.
constexpr int kAsteroidCentre = 5000;
// The material row asteroids are made of.
constexpr uint16_t kAsteroidMaterial = 5;
// Asteroid rock: this many component rows from the row of code 215.
constexpr int kAsteroidRockRows = 5;

// Set once an asteroid was generated: the world is then a generated one.
extern Relaxed<uint8_t> GeneratedWorld;

// The rows the generator builds with.
struct AsteroidContent {
    uint16_t Rock;  // first of the kAsteroidRockRows rows, code 215
    uint16_t Core;  // the first row of code 10, placed at a size-1 centre
};

// Finds the rows in the loaded tables; false with an error line when the
// tables lack one, so that nothing reads past a table's end.
bool FindAsteroidContent(AsteroidContent& content);

// Grows an asteroid of size a into an initialised ship with an empty root,
// placing the ship so that its block (5000, 5000, 5000) sits at the solar
// position centre. Sets the generated-world flag. False with an error line,
// nothing placed, when the content is missing.
bool GenerateAsteroid(uint16_t a, const int64_t centre[3], Ship& ship, uint32_t seed);

// Places one rock block of random component, facing and rotation at
// (x, y, z), then, for depth above 1, grows depth - 1 blobs into the empty
// face neighbours in a random axis order, each completely before the next
// neighbour is tested.
void GrowBlob(dsfmt_t& random, Block& templ, const AsteroidContent& content, Ship& ship, int depth, int x, int y,
              int z);
