// The per-block voxel cache: a block's component model turned to its facing
// and rotation, hidden sub-voxels left out, lit and shaded, stored in its
// GraphicBlock at four levels (fine opaque, fine translucent, medium 2x2x2,
// coarse 4x4x4) with a cached block colour and a ring of animation frames.
// The voxel pass copies from it; building it is the expensive part.
// Callers hold WorldLock: the build reads neighbour blocks and writes
// GraphicBlocks. Each thread has its own working area, so several threads
// may build different blocks at once.
#pragma once

#include <cstdint>

#include "world/block.h"

struct GraphicBlock;
struct Player;
struct Ship;

// Capacities of the four levels while a cache is built.
constexpr int kFineCapacity = 4096;
constexpr int kMediumCapacity = 512;
constexpr int kCoarseCapacity = 64;
// Longest animation ring built; a longer chain of frames is closed there.
constexpr int kMaxAnimationFrames = 64;

// Whether builds keep the opaque levels as cube lists beside their faces,
// to draw a scene both ways and compare; the game keeps only the faces.
// Set before the caches are built.
extern bool KeepCubeLists;

// Whether builds leave out the faces into open space walled in on every
// side (as where the grooves of two touching blocks meet); on in the game,
// off to draw a scene with them and compare. Set before the caches are built.
extern bool HideEnclosedFaces;

// Builds the cache of block (a copy of its record) at (x, y, z) of ship into
// graphic, with the flashlight of the snapshot. firstFrame is the ring's
// first frame when graphic is a later animation frame, else null. A level-0
// count above 0 with the rebuild bit clear asks for preview mode: its low
// byte is the preview alpha, everything visible goes to the translucent list
// unlit, and no medium, coarse or block colour is made. Answers 1 when built,
// 0 for a block at coordinate 0 on any axis (never cached).
int BuildBlockCache(Block block, Ship& ship, uint16_t x, uint16_t y, uint16_t z, const Player& snapshot,
                    GraphicBlock& graphic, GraphicBlock* firstFrame);

// Rebuilds the cache of every non-empty block of the ship that has a
// GraphicBlock, in tree order.
void RebuildShipCaches(Ship& ship, const Player& snapshot);
