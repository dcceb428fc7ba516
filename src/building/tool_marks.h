// What the building tools show over the ship: the edges of a box being
// dragged, the mirror planes as thin grids, the paste preview.
#pragma once

#include <vector>

#include "voxel/tool_overlay.h"

struct Player;

// The marks of the tools for one pass (the voxel pass's overlay source).
void BuildToolMarks(const Player& snapshot, std::vector<OverlayVoxel>& out);
// Hands BuildToolMarks to the voxel pass; start-up calls it once.
void InitBuildingTools();
