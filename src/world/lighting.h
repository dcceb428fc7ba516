// Point lights: every light-source block gives an entry to each block within
// its radius (squared distance at most 255). With ExperimentalLight walls
// cast shadows: only blocks that face a cell the light sees through open
// space (or through at most five cells of glass) take its entry.
#pragma once

#include <cstdint>

#include "world/graphic_block.h"

struct Block;
struct Ship;

// True when the block's component has a non-zero light colour.
bool IsLightSource(const Block& block);
// The light colour of a block's component (zero for none or a bad row).
void LightColourOf(const Block& block, uint8_t colour[3]);

// Add or remove one entry at a block; answers a lookup code (0 to 4), 5 done,
// and for removal 6 when no entry matched.
int AddLightEntry(Ship& ship, const LightEntry& entry, int x, int y, int z);
int RemoveLightEntry(Ship& ship, int dx, int dy, int dz, int x, int y, int z);

// Gives every block the source reaches its entry.
void CastLight(Ship& ship, int sx, int sy, int sz, const uint8_t colour[3]);
// Removes the source's entries from the 32 x 32 x 32 cube around it.
void UncastLight(Ship& ship, int sx, int sy, int sz);
// Empties every light list of the ship.
void ClearAllLights(Ship& ship);
