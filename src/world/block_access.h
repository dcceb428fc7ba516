// The only operations that read or change a ship's blocks. Changes keep the
// tree, the active counts, the side data and the lighting consistent. The
// reads are a module of their own (block_reads.h, included here), since the
// side data the changes keep up to date is computed from reads.
#pragma once

#include "world/block.h"
#include "world/block_reads.h"
#include "world/block_tree.h"

struct Ship;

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
