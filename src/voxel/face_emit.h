// Emitting a block's faces: the merged quads of one opaque cache level that
// look toward the viewer, with their colours, into the voxel list's face
// list. The pass uses it for the player's ship in place of one cube per
// voxel; the picture is the same, at a small part of the drawing cost.
#pragma once

#include <cstdint>
#include <vector>

#include "world/graphic_block.h"

struct Block;
struct GraphicBlock;
struct Ship;
struct VoxelList;

// A side of a block that is one flat quad over the whole side, held back to
// be joined with the same sides of its neighbours: key orders them by level,
// direction, plane and row, then along the row; texels are the block's.
struct FlatSide {
    uint64_t key;
    const CacheColour* texels;
};
using FlatSides = std::vector<FlatSide>;

// Appends the faces of level (FaceFine, FaceMedium or FaceCoarse) of the
// block's current animation frame that may face the viewer. Like the voxel
// emitters it walks the ring first, and answers false, emitting nothing,
// when the block lacks the level. Given held, whole flat sides go there
// instead, for EmitFlatSides.
bool EmitFaces(GraphicBlock* graphic, VoxelList& list, int level, const float viewer[3], FlatSides* held = nullptr);

// Emits the held sides, each row of neighbouring ones on the same plane as
// one quad (their texels laid out row by row across it), and empties held.
// A plate of plain blocks at a coarse level becomes a few long quads.
void EmitFlatSides(FlatSides& held, VoxelList& list);

// The whole-block voxel as faces: the sides of its cube that may face the
// viewer and that no neighbour covers, in the lit block colour. False only
// for a null graphic.
bool EmitWholeBlockFaces(GraphicBlock* graphic, VoxelList& list, const Block& block, const Ship& ship,
                         const float viewer[3]);

// Whether direction d (FaceDirection order) of the block at corner may show
// a face to the viewer: only the sides the viewer is in front of.
bool FacesViewer(int d, const float corner[3], const float viewer[3]);

// Most quads one face list may hold.
constexpr int32_t kMaxFaceQuads = 4 * 1024 * 1024;
