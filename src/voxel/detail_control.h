// The level of detail the frame rate allows. The render step notes what each
// frame drawn right after the last one cost the main thread; when such
// frames are clearly slower than the MinFrameRate option asks, the voxel
// pass gets a smaller share of its MaxVoxels budget, and when they are
// clearly faster, a larger one again. A game that draws nothing notes
// nothing, so an idle game never changes its detail.
#pragma once

#include "core/relaxed.h"

// The share is 2^(-level / 2): level 0 the whole budget, each level a step
// of a square root of two, the floor level 1/16 of it.
constexpr int kDetailFloorLevel = 8;
// Frames a judgement takes: its median cost decides, and as many frames are
// drawn at least between two changes.
constexpr int kDetailWindow = 16;
// Frames cheaper than this share of the target period are clearly faster;
// between it and the whole period nothing changes.
constexpr double kDetailFastShare = 0.7;
// A raise that the next judgement undoes doubles the fast judgements in a
// row the next raise waits for, up to this many.
constexpr int kDetailLongestRaiseWait = 64;

struct DetailControl {
    int level = 0;
    int count = 0;                    // costs noted towards the next judgement
    float costs[kDetailWindow] = {};  // seconds
    int fastRuns = 0;                 // fast judgements in a row at this level
    int raiseWait = 1;                // fast judgements a raise needs
    bool raised = false;              // the last change was a raise, not yet judged
};

// The render step's controller (main thread), and the share of the budget
// it allows, which the voxel pass reads on its own thread.
extern DetailControl FrameDetail;
extern Relaxed<float> DetailScale;

// Set by the voxel pass while it builds caches in bulk (a ship loading,
// every cache rebuilt): frames then share the processors with the builders,
// so their cost says nothing about what the scene costs, and they are not
// noted.
extern Relaxed<uint8_t> BulkCacheBuilding;
// Caches one pass builds that count as building in bulk; placing a block
// rebuilds it and its six neighbours.
constexpr int kBulkCacheBuild = 32;

// Both back to the whole budget.
void ResetDetailControl();

// Notes the cost of one frame against a target of minFrameRate frames a
// second; 0 turns the adaptation off and goes back to the whole budget.
// Answers whether the level changed.
bool NoteFrameCost(DetailControl& control, double seconds, int minFrameRate);

// The share of the budget a control's level allows, in [1/16, 1].
float DetailScaleOf(const DetailControl& control);

// The render step's call: the cost into FrameDetail against the
// MinFrameRate option, a changed level published in DetailScale; nothing
// while caches are built in bulk.
void NoteDrawnFrame(double seconds);
