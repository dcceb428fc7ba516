// The other players of a joined game as this one sees them: a small suit
// figure for each, moved on smoothly between position updates, its name
// above it, and the list of everyone with their round-trip times while Tab
// is held.
#pragma once

#include <vector>

#include "voxel/tool_overlay.h"

struct Player;

// Hands the voxel pass the figures' source (the interface's set-up).
void InitPlayerFigures();
// Takes the link's players for the figures, each turn of the main thread.
// The voxel pass runs under WorldLock, which the link takes inside its own
// lock, so the pass reads this copy and never the link.
void KeepPlayerFigures();
// The figures of the players standing in the viewer's ship, in its blocks.
void FigureVoxels(const Player& viewer, std::vector<OverlayVoxel>& out);
// The names above the figures, projected as the frame draws. 2D pass.
void DrawFigureNames(const Player& viewer, double now);
// Every player of the server with the round-trip time. 2D pass.
void DrawPlayerList();
