// Symmetric building: up to three mirror planes, one across each axis, each
// through the centre of the block that was aimed at when it was set. Every
// placement and removal of the building tools is repeated at its mirror
// images, with the facing and rotation mirrored too.
#pragma once

#include <cstdint>
#include <mutex>

#include "building/placement_rules.h"
#include "world/block.h"

struct Ship;

struct MirrorPlanes {
    bool on[3];      // x, y, z
    int through[3];  // the block the plane of each axis cuts in half
};

// The planes; the main thread writes them and the voxel pass reads them for
// the overlay, both under ToolLock.
extern MirrorPlanes Symmetry;
extern std::mutex ToolLock;

// Sets the plane of an axis through the aimed block, or clears it when set.
void ToggleMirrorPlane(int axis, const uint16_t aimed[3]);
void ClearMirrorPlanes();
MirrorPlanes MirrorPlanesNow();
// Puts planes in force: a server carries out each player's edit with the
// planes that player had set.
void SetMirrorPlanes(const MirrorPlanes& planes);

// A change of a block's orientation: 1 to 7 mirror across the axes of the
// mask (bit 0 x, bit 1 y, bit 2 z); kQuarterTurnY a quarter turn about y
// that takes the point (x, z) to (-z, x).
constexpr int kQuarterTurnY = 8;

// The facing and rotation that show the component's model changed so. The
// orientation whose model voxels match the changed ones best wins, so a
// shape symmetric enough (a slope, a pipe elbow) mirrors exactly. Facing 0
// (automatic) stays 0.
void ReorientBlock(uint16_t component, int change, uint8_t& facing, uint8_t& rotation);

// The cells a change at cell (spanning extent from it) repeats at: the
// cell itself first (mask 0), then each distinct mirror image with its flip
// mask. Answers the count, 1 to 8.
int MirrorImages(const MirrorPlanes& planes, Cell cell, const int extent[3], Cell out[8], int masks[8]);

// The dispatcher at the target and at each mirror image (template, aimed
// cell and eye mirrored with it). Answers 1 when the target itself was
// placed.
int PlaceMirrored(Ship& ship, const Block& templ, Cell target, Cell aimed, const float eye[3]);
// RemoveBlock at the cell and at each mirror image; true when the cell
// itself held a block.
bool RemoveMirrored(Ship& ship, Cell cell);
