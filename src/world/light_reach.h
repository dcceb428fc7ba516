// Shadowed lighting: a light reaches the cells it sees through open space
// (and through at most five cells of glass or see-through components), and
// a block takes its entry when a face of it looks onto a reached cell on the
// light's side. Internal to the lighting of src/world/.
#pragma once

#include <cstdint>
#include <vector>

#include "world/graphic_block.h"

struct Block;
struct Ship;

// Whether a block stops light: it is opaque, neither glass nor a
// see-through component.
bool StopsLight(const Block& block);

// A block the light reaches, with the entry it takes.
struct LightReceiver {
    GraphicBlock* graphic;
    LightEntry entry;
};

// Gives the blocks the light reaches their entry; they hold none of it yet.
void CastShadowedLight(Ship& ship, int sx, int sy, int sz, const uint8_t colour[3]);
// The same in two halves, so that many lights can look for their blocks at
// once (the ship only read) and then add the entries one light after the
// other: appends the blocks the light reaches, its own first.
void FindShadowedReceivers(const Ship& ship, const int source[3], const uint8_t colour[3],
                           std::vector<LightReceiver>& out);
// Brings the light's entries up to date after one cell changed: only the
// blocks whose view of the source passes the changed cell can differ.
void RecastShadowedLight(Ship& ship, const int source[3], const uint8_t colour[3], const int changed[3]);
