// The visible-voxel pass: once per tick it turns the ships into the flat
// list of coloured voxels that the renderer draws. The player's ship gets
// level of detail within a voxel budget, nearest blocks first, with a
// bounded number of cache rebuilds; other ships and loose voxels follow, the
// translucent voxels of the nearest blocks come last, and the finished list
// is handed to the upload. Runs with WorldLock held.
#pragma once

#include <cstdint>

#include "world/block.h"
#include "world/graphic_block.h"

struct Player;
struct Ship;
struct VoxelList;

// The placement preview: a block of its own, rebuilt every pass, and the
// copy of the record it shows (valid until the pass ends).
extern GraphicBlock PreviewBlock;
extern Block PreviewRecord;

// Alpha of the preview of the block to build, and of the aim marker.
constexpr uint8_t kBuildPreviewAlpha = 120;
constexpr uint8_t kMarkerPreviewAlpha = 200;
// Visible-list entries are added in steps of this many.
constexpr int kVisibleStep = 4096;

// How the opaque levels of the player's ship reach the list: as merged
// faces (what the game draws), or as one cube per voxel (the older method,
// kept to compare the two pictures and their costs).
enum class OpaqueDrawing : uint8_t { Faces, Voxels };
extern OpaqueDrawing PassDrawing;

// Whether the pass joins the whole flat sides of neighbouring blocks on one
// plane into long quads (what the game does), or gives each block its own
// (to compare the two pictures).
extern bool JoiningFlatSides;

// Seconds a pass may go on rebuilding caches once it has rebuilt the
// CachePerFrame minimum; the rebuilds are shared among the cache builders.
extern double RebuildSeconds;

// Counts of the last pass, for the tools and the benchmarks.
struct PassStats {
    int visible;         // entries of the visible list, the preview included
    int fullResolution;  // N: entries that got their fine voxels
    int rebuilt;         // caches rebuilt
    int due;             // caches due in the visible list
    bool animated;       // an animation ran in the drawn blocks
};
extern PassStats LastPassStats;

// Longest time an idle game goes without a walk, a guard against a change
// that failed to note itself in WorldChanges.
extern double IdleWalkSeconds;

// The whole pass on list with a copy of the player record.
void RunBlockPass(VoxelList& list, const Player& snapshot);
// The pass, unless it cannot give a different list: the last walk rebuilt
// every due cache and drew no animation, and since then neither the world
// (WorldChanges, the ship records, loose voxels) nor the player record nor
// the options and the detail scale it reads changed. Answers whether it walked.
bool RunChangedBlockPass(VoxelList& list, const Player& snapshot);

// The blocks of the player's ship in the view frustum, unsorted (empty for
// a missing ship or tree root).
void BuildVisibleList(VoxelList& list, const Player& snapshot, const Ship* ship);
// Puts the placement preview first in the visible list, unless suppressed,
// the viewer stands in the aimed cell or the cell cannot be cached.
void AddPlacementPreview(const Player& snapshot, Ship& ship, VoxelList& list);
// Sorts the visible list and spends the voxel budget (MaxVoxels times
// DetailScale) on it; answers N, the entries (from the first) that got their
// fine voxels.
int EmitOwnShip(VoxelList& list, const Player& snapshot, Ship& ship);
// The translucent voxels of the first n entries.
void EmitTranslucent(VoxelList& list, const Player& snapshot, int n);

// Sorts the visible list by distance, nearest first.
void SortVisibleList(VoxelList& list);
