// Emitters: copy one block's cached voxels (or one whole-block voxel) into
// the production arrays of the voxel list. Each walks the block's animation
// ring first, so every emission advances the frame countdown by one. The
// cache emitters answer false, emitting nothing, when the block lacks the
// level they read. Nothing is written past VoxelListFloatLimit().
#pragma once

#include <cstdint>

struct Block;
struct GraphicBlock;
struct Ship;
struct VoxelList;

// Cache levels, fine sub-voxels at size 1, medium at 2, coarse at 4.
bool EmitFine(GraphicBlock* graphic, VoxelList& list);
bool EmitFineTranslucent(GraphicBlock* graphic, VoxelList& list);
bool EmitMedium(GraphicBlock* graphic, VoxelList& list);
bool EmitCoarse(GraphicBlock* graphic, VoxelList& list);

// The fine translucent level ordered nearest first by the Manhattan distance
// from the viewer; the sparkle form lets a few voxels glint, seeded by seed.
bool EmitTranslucentSorted(GraphicBlock* graphic, VoxelList& list, const float viewer[3]);
bool EmitTranslucentSparkle(GraphicBlock* graphic, VoxelList& list, const float viewer[3], uint32_t seed);

// One voxel for the whole block in its lit block colour, computed (and kept
// in LitColour) first when not yet known. False only for a null graphic.
bool EmitWholeBlock(GraphicBlock* graphic, VoxelList& list, const Block& block, const Ship& ship);
// The frame of the block that a whole-block voxel shows, its LitColour
// computed first when not yet known (graphic not null).
GraphicBlock* WholeBlockFrame(GraphicBlock* graphic, const Block& block, const Ship& ship);
// A whole-block voxel spans its cell less this much on every side.
constexpr float kWholeInset = 0.5f / 128.0f;

// The whole-block colour from the block's lights, its material and the
// ship's shading; a red of 0 comes out as 1, since 0 means "not computed".
void ComputeWholeBlockColour(const GraphicBlock& lights, uint32_t hashCorner, const Block& block, float comScruffiness,
                             uint8_t colour[3]);

// Walks the animation ring from graphic and answers the frame to draw, or
// null when a frame lacks the cache level (level -1: any frame will do).
GraphicBlock* WalkFrames(GraphicBlock* graphic, int level);
// Set by WalkFrames whenever it counts a frame down, cleared by its users:
// a pass that drew a running animation must not be taken as final.
extern bool FramesCounted;

// Room for count more voxels: grows the capacity in steps of 16384 floats
// until they fit, and answers how many of them the list limit still takes.
int MakeRoom(VoxelList& list, int count);
// Room for one voxel with the single-step growth of the whole-block and
// other-ship voxels: answers whether it may be written.
bool MakeRoomForOne(VoxelList& list);
// Orders the streaming stores of the cache emitters before the list is
// handed to another thread.
void FinishStreamedWrites();
// Writes one voxel at the end of the list (room already made).
void PutVoxel(VoxelList& list, float x, float y, float z, float size, const uint8_t colour[4]);
