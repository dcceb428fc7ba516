// Using a block (E): a door or an airlock opens or closes, stage by stage,
// once, and then rests; a lamp switches off or on, and its light goes and
// comes back. The state is the block's component row, so it is saved with
// the ship like any block.
#pragma once

#include <cstdint>

#include "building/placement_rules.h"

struct Ship;

// Seconds each stage of a door shows before the next.
constexpr double kDoorStageSeconds = 0.12;

// Uses the block at cell of the ship at shipIndex; false when it is none of
// these (or no block). now is the game time in seconds. Each use is one step
// of the edit history; a door's step runs to the stage it comes to rest at.
bool UseBlock(uint16_t shipIndex, Cell cell, double now);
// Moves every door in motion on to its next stage when due (main thread,
// once a frame).
void AdvanceDoors(double now);
// True while any door is in motion.
bool DoorsMoving();
// Stops every motion (a different ship was opened).
void StopDoors();
