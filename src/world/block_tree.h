// The sparse four-level block tree of a ship: 1000 MegaChunk slots, each
// MegaChunk 1000 SuperChunk slots, each SuperChunk 1000 Chunk slots, each
// Chunk 1000 Blocks with a parallel array of 1000 GraphicBlocks. Levels are
// allocated on the first placement inside them and kept until exit. This
// module holds the levels and their addressing; the walks from a ship's root
// are operations of the ship (ship.h).
#pragma once

#include <cstdint>

#include "world/block.h"

struct GraphicBlock;

// Children per level, and cells per axis of the whole tree.
constexpr int TreeFanOut = 1000;
constexpr int ShipSpan = 10000;

// Answers of every block lookup.
enum LookupResult : int {
    LookupOutOfBounds = 0,
    LookupNoMegaChunk = 1,
    LookupNoSuperChunk = 2,
    LookupNoChunk = 3,
    LookupEmpty = 4,
    LookupFound = 5,
};

// How many blocks (at a Chunk slot) or child slots (above) of four kinds are
// active below a slot. Each word keeps a 10-bit count in its low bits.
struct ActiveCounts {
    uint16_t Temp;  // TempUnstable blocks
    uint16_t Rmv;   // blocks of component ID 9
    uint16_t Anim;  // blocks of animated components
    uint16_t Dmg;   // damaged blocks (State 1)
};

enum ActiveKind : int { KindTemp = 0, KindRmv = 1, KindAnim = 2, KindDmg = 3 };

uint16_t ActiveCount(const ActiveCounts& counts, ActiveKind kind);
// Adds delta to one kind's count, changing only its 10 bits, modulo 1024.
void AddActiveCount(ActiveCounts& counts, ActiveKind kind, int delta);
// Sets one kind's count to 0, leaving the other bits of its word alone.
void ClearActiveCount(ActiveCounts& counts, ActiveKind kind);

// A Chunk is the pair of parallel arrays hung from its slot.
struct ChunkSlot {
    ActiveCounts Counts;
    Block* Blocks;                // 1000 records; null while the Chunk is absent
    GraphicBlock* Graphics;       // 1000 records beside them
    int16_t BaseX, BaseY, BaseZ;  // block coordinate of the Chunk's corner
};

struct SuperChunk {
    ChunkSlot Slots[TreeFanOut];
};

struct SuperChunkSlot {
    ActiveCounts Counts;
    SuperChunk* Child;            // null while nothing was placed there
    int16_t BaseX, BaseY, BaseZ;  // multiples of 100
};

struct MegaChunk {
    SuperChunkSlot Slots[TreeFanOut];
};

struct MegaChunkSlot {
    ActiveCounts Counts;
    MegaChunk* Child;             // null while nothing was placed there
    int16_t BaseX, BaseY, BaseZ;  // multiples of 1000
};

// The four child indices (0..999) leading to one block.
struct TreeIndex {
    uint16_t Mega, Super, Chunk, Block;
};

// Splits a block coordinate into its tree indices: at every level
// (x digit) + 10 (y digit) + 100 (z digit).
TreeIndex SplitCoordinate(uint16_t x, uint16_t y, uint16_t z);
// Joins four tree indices back into a block coordinate.
void JoinCoordinate(const TreeIndex& index, uint16_t& x, uint16_t& y, uint16_t& z);
inline bool ValidCoordinate(int x, int y, int z) {
    return x >= 0 && x < ShipSpan && y >= 0 && y < ShipSpan && z >= 0 && z < ShipSpan;
}

// The slots on the way to a block; pointers are null below a missing level.
struct TreePath {
    MegaChunkSlot* Mega;
    SuperChunkSlot* Super;
    ChunkSlot* Chunk;
    Block* Cell;  // null when the Chunk is absent
};
