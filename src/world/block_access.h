// The only operations that read or change a ship's blocks. Changes keep the
// tree, the active counts, the side data and the lighting consistent.
#pragma once

#include "world/block.h"
#include "world/block_tree.h"

struct GraphicBlock;
struct Ship;

// Reads. Out of bounds prints "%i %i %i :" and logs an error, at most a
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

// Changes. PlaceBlock and RemoveBlock take WorldLock (then ActiveListLock
// inside it); the caller must not hold WorldLock. The ...Locked forms are for
// callers that already hold it.
int PlaceBlock(Ship& ship, const Block& templ, int x, int y, int z);
bool RemoveBlock(Ship& ship, int x, int y, int z);
int PlaceBlockLocked(Ship& ship, const Block& templ, int x, int y, int z);
bool RemoveBlockLocked(Ship& ship, int x, int y, int z);

// Told, under WorldLock, just before PlaceBlock or RemoveBlock changes a
// cell, so the building tools can record what a change did around it (the
// undo history); null: nobody listens. It runs on the thread that makes the
// change, so it must tell its own thread's changes from others'.
using BlockChangeObserver = void (*)(const Ship& ship, int x, int y, int z);
void SetBlockChangeObserver(BlockChangeObserver observer);

// Placement for generators and the ship-file loader, on ships no other
// thread walks yet: tree, record and counts only, no lock, no lighting.
int PlaceBlockAt(Ship& ship, const Block& templ, int x, int y, int z);
int PlaceBlockByIndex(Ship& ship, const Block& templ, const TreeIndex& index);

// Set or clear a block's TempUnstable flag with its Temp count. The caller
// holds ActiveListLock.
void MarkTempUnstable(Ship& ship, const TreeIndex& index);
void ClearTempUnstable(Ship& ship, const TreeIndex& index);

// Which active kinds a block counts in by its component.
bool IsAnimatedComponent(int component);
bool IsRemovableComponent(int component);
