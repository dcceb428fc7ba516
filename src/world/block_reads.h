// Reads of a ship's blocks: lookups through the four tree levels that never
// allocate and never change anything. Part of block access (block_access.h).
#pragma once

#include "world/block.h"
#include "world/block_tree.h"

struct GraphicBlock;
struct Ship;

// Out of bounds a read prints "%i %i %i :" and logs an error, at most a
// few times a second.
// GetBlock answers a LookupResult; on LookupFound it copies Material,
// Component, State, Facing, Rotation and Temperature into out.
int GetBlock(const Ship& ship, int x, int y, int z, Block& out);
bool BlockExists(const Ship& ship, int x, int y, int z);
// BlockExists for probes of the space around the player, where a cell
// beyond the ship's span is simply empty and worth no line.
bool BlockInSpace(const Ship& ship, int x, int y, int z);
// The eyedropper: like GetBlock, with the component resolved to its base
// variant; "debug" components answer LookupEmpty and leave out unchanged.
int PickBlock(const Ship& ship, int x, int y, int z, Block& out);
// The block and its GraphicBlock, or false when a level, the graphic array
// or the block is missing. No bounds message: coordinates must be valid.
bool LocateBlock(const Ship& ship, int x, int y, int z, Block*& block, GraphicBlock*& graphic);
