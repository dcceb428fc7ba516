// Putting the build block into a ship: the kind of the selected component
// decides how it goes in (turned to the eye or its neighbours, spread over a
// box of cells, given a random look, shaped from the plating around it, or
// joined into a connected structure whose pieces change shape too). Every
// write goes through PlaceBlock; main thread.
#pragma once

#include <cstdint>

#include "world/block.h"

struct Ship;

// Places templ (the build block; Facing 0 means automatic facing) at
// (x, y, z) of ship. aimed is the cell of the block the player aims at, eye
// the player's position in the ship. Answers 1 when the shape's rule placed
// it, 0 when nothing was placed (an occupied target, an occupied box cell,
// a refused PlaceBlock).
int DispatchPlacement(const Block& templ, int x, int y, int z, Ship& ship, const uint16_t aimed[3], const float eye[3]);

// The cells a placement of the component spans from its target toward +x,
// +y and +z (1 x 1 x 1 for everything but the box shapes).
void PlacementExtent(uint16_t component, int extent[3]);

// Plays a placement sound of the material's sound class; a class without
// sounds places silently. Always answers 1.
int PlayPlaceSound(uint16_t material);
// The same group's sound a fourth lower (pitch 0.75): a block taken apart.
// Always 1.
constexpr float RemovePitch = 0.75f;
int PlayRemoveSound(uint16_t material);
