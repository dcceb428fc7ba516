/*
 * Finds, allocates and counts within the sparse block tree. A coordinate is split into one index
 * per level; lookups follow these down from the ship's root and stop at the first null pointer,
 * while EnsureChunk fills such gaps. A slot's active counts cover its blocks or child slots, so
 * they summarise the subtree below. EnsureChunk has to run before CountUp, which ignores a block
 * whose Chunk is absent.
 */
#include "world/block_tree.h"

#include <new>

#include "core/error_log.h"
#include "world/graphic_block.h"
#include "world/ship.h"
#include "world/world_changes.h"

namespace {

constexpr uint16_t kCountMask = 0x3ff;

uint16_t& CountWord(ActiveCounts& counts, ActiveKind kind) {
    switch (kind) {
        case KindTemp: return counts.Temp;
        case KindRmv: return counts.Rmv;
        case KindAnim: return counts.Anim;
        case KindDmg: break;
    }
    return counts.Dmg;
}

uint16_t Low(uint16_t word) { return word & kCountMask; }

// Changes only the 10 count bits, modulo 1024.
void Add(uint16_t& word, int delta) {
    // Masking after the addition keeps a carry or borrow out of the upper six bits: 0x0400 with
    // delta -1 becomes 0x07ff, not 0x03ff. A full slot counts 1000, which still fits below 1024.
    word = static_cast<uint16_t>((word & ~kCountMask) | ((word + delta) & kCountMask));
}

void SetZero(uint16_t& word) { word = static_cast<uint16_t>(word & ~kCountMask); }

// Child index from the three digits of one level.
uint16_t ChildIndex(int dx, int dy, int dz) { return static_cast<uint16_t>(dx + 10 * dy + 100 * dz); }

// The corner of child i at a level whose children are `size` cells wide.
void ChildBase(int i, int size, int16_t& x, int16_t& y, int16_t& z) {
    // With i = 603 and size 10 the corner is x 30, y 0, z 60, relative to the parent.
    x = static_cast<int16_t>((i % 10) * size);
    y = static_cast<int16_t>(((i / 10) % 10) * size);
    z = static_cast<int16_t>(((i / 100) % 10) * size);
}

template <typename Slot>
void SetBase(Slot& slot, int16_t x, int16_t y, int16_t z) {
    slot.BaseX = x;
    slot.BaseY = y;
    slot.BaseZ = z;
}

bool AllocateChunk(ChunkSlot& slot) {
    // Each array is allocated only if null, so a call after a partial failure keeps what exists
    // and present blocks are not overwritten.
    if (slot.Blocks == nullptr) slot.Blocks = new (std::nothrow) Block[TreeFanOut]();
    if (slot.Graphics == nullptr) slot.Graphics = new (std::nothrow) GraphicBlock[TreeFanOut]();
    if (slot.Blocks == nullptr || slot.Graphics == nullptr) return LogError("Could not allocate block"), false;
    return true;
}

void SetChunkCoordinates(ChunkSlot& chunk) {
    if (chunk.Graphics == nullptr) {
        chunk.Graphics = new (std::nothrow) GraphicBlock[TreeFanOut]();
        if (chunk.Graphics == nullptr) {
            LogError("Could not allocate block");
            return;
        }
    }
    for (int b = 0; b < TreeFanOut; ++b) {
        if (BlockState(chunk.Blocks[b]) == BlockEmpty) continue;
        int16_t x, y, z;
        ChildBase(b, 1, x, y, z);
        GraphicBlock& graphic = chunk.Graphics[b];
        graphic.PosX = static_cast<int16_t>(chunk.BaseX + x);
        graphic.PosY = static_cast<int16_t>(chunk.BaseY + y);
        graphic.PosZ = static_cast<int16_t>(chunk.BaseZ + z);
    }
}

}  // namespace

uint16_t ActiveCount(const ActiveCounts& counts, ActiveKind kind) {
    ActiveCounts copy = counts;
    return Low(CountWord(copy, kind));
}

TreeIndex SplitCoordinate(uint16_t x, uint16_t y, uint16_t z) {
    // Digits above the thousands are dropped, so 12345 gives the same indices as 2345; the range
    // has to be checked beforehand.
    return TreeIndex{ChildIndex(x / 1000 % 10, y / 1000 % 10, z / 1000 % 10),
                     ChildIndex(x / 100 % 10, y / 100 % 10, z / 100 % 10),
                     ChildIndex(x / 10 % 10, y / 10 % 10, z / 10 % 10), ChildIndex(x % 10, y % 10, z % 10)};
}

void JoinCoordinate(const TreeIndex& index, uint16_t& x, uint16_t& y, uint16_t& z) {
    const uint16_t parts[4] = {index.Mega, index.Super, index.Chunk, index.Block};
    int cx = 0, cy = 0, cz = 0;
    for (uint16_t part : parts) {
        // Appends one decimal digit per level, highest first: indices 1, 2, 603, 54 build x as 1,
        // 12, 123, 1234 and give y 5, z 60.
        cx = cx * 10 + part % 10;
        cy = cy * 10 + (part / 10) % 10;
        cz = cz * 10 + (part / 100) % 10;
    }
    x = static_cast<uint16_t>(cx);
    y = static_cast<uint16_t>(cy);
    z = static_cast<uint16_t>(cz);
}

// The results rise with depth, so < LookupEmpty tests for an absent Chunk. A slot enters path
// before its child is tested: after LookupNoSuperChunk, path.Super points at the vacant slot and
// path.Chunk is null.
int LocateInTree(const Ship& ship, const TreeIndex& index, TreePath& path) {
    path = TreePath{nullptr, nullptr, nullptr, nullptr};
    if (ship.Root == nullptr) return LookupNoMegaChunk;
    path.Mega = &ship.Root[index.Mega];
    if (path.Mega->Child == nullptr) return LookupNoMegaChunk;
    path.Super = &path.Mega->Child->Slots[index.Super];
    if (path.Super->Child == nullptr) return LookupNoSuperChunk;
    path.Chunk = &path.Super->Child->Slots[index.Chunk];
    if (path.Chunk->Blocks == nullptr) return LookupNoChunk;
    path.Cell = &path.Chunk->Blocks[index.Block];
    return BlockState(*path.Cell) == BlockEmpty ? LookupEmpty : LookupFound;
}

bool EnsureChunk(Ship& ship, const TreeIndex& index) {
    if (ship.Root == nullptr && !CreateRoot(ship)) return LogError("Could not allocate block"), false;
    MegaChunkSlot& mega = ship.Root[index.Mega];
    // The parentheses zero the new level, which matters because a null pointer is what marks a
    // child as absent. If a later step fails, the levels made so far stay for the next call.
    if (mega.Child == nullptr) mega.Child = new (std::nothrow) MegaChunk();
    if (mega.Child == nullptr) return LogError("Could not allocate block"), false;
    SuperChunkSlot& super = mega.Child->Slots[index.Super];
    if (super.Child == nullptr) super.Child = new (std::nothrow) SuperChunk();
    if (super.Child == nullptr) return LogError("Could not allocate block"), false;
    return AllocateChunk(super.Child->Slots[index.Chunk]);
}

void CountUp(Ship& ship, const TreeIndex& index, ActiveKind kind) {
    TreePath path;
    if (LocateInTree(ship, index, path) < LookupEmpty) return;
    uint16_t& megaCount = CountWord(path.Mega->Counts, kind);
    uint16_t& superCount = CountWord(path.Super->Counts, kind);
    uint16_t& chunkCount = CountWord(path.Chunk->Counts, kind);
    // Each parent is updated before its child's count changes, because the child's zero shows that
    // it is only now becoming active. Two blocks in one Chunk take ship, Mega, Super and Chunk
    // from 0 0 0 0 to 1 1 1 1, then 1 1 1 2.
    if (Low(megaCount) == 0) Add(CountWord(ship.Counts, kind), 1);
    if (Low(superCount) == 0) Add(megaCount, 1);
    if (Low(chunkCount) == 0) Add(superCount, 1);
    Add(chunkCount, 1);
}

void CountDown(Ship& ship, const TreeIndex& index, ActiveKind kind) {
    TreePath path;
    if (LocateInTree(ship, index, path) < LookupEmpty) return;
    uint16_t* levels[3] = {&CountWord(path.Chunk->Counts, kind), &CountWord(path.Super->Counts, kind),
                           &CountWord(path.Mega->Counts, kind)};
    // A Chunk that counts nothing of this kind has nothing to give back; its
    // ancestors must not lose a count that belongs to a sibling.
    if (Low(*levels[0]) == 0) return;
    // Climbs only while a level drops to zero, since only then does its parent lose an active
    // child. From 1 1 1 2 the first call leaves 1 1 1 1; the second clears all three and reaches
    // the ship.
    for (uint16_t* level : levels) {
        if (Low(*level) > 1) {
            Add(*level, -1);
            return;
        }
        SetZero(*level);
    }
    uint16_t& shipCount = CountWord(ship.Counts, kind);
    if (Low(shipCount) > 0) Add(shipCount, -1);
}

void SetCoordinates(Ship& ship) {
    NoteWorldChange();
    if (ship.Root == nullptr) return;
    for (int m = 0; m < TreeFanOut; ++m) {
        MegaChunkSlot& megaSlot = ship.Root[m];
        if (megaSlot.Child == nullptr) continue;
        int16_t mx, my, mz;
        ChildBase(m, 1000, mx, my, mz);
        SetBase(megaSlot, mx, my, mz);
        for (int s = 0; s < TreeFanOut; ++s) {
            SuperChunkSlot& superSlot = megaSlot.Child->Slots[s];
            if (superSlot.Child == nullptr) continue;
            int16_t sx, sy, sz;
            ChildBase(s, 100, sx, sy, sz);
            SetBase(superSlot, mx + sx, my + sy, mz + sz);
            for (int c = 0; c < TreeFanOut; ++c) {
                ChunkSlot& chunk = superSlot.Child->Slots[c];
                if (chunk.Blocks == nullptr) continue;
                int16_t cx, cy, cz;
                ChildBase(c, 10, cx, cy, cz);
                // The SuperChunk's base must already be set, as it includes the MegaChunk's:
                // indices 1, 2, 603 give 1000 + 200 + 30 = 1230 for x and 60 for z.
                SetBase(chunk, superSlot.BaseX + cx, superSlot.BaseY + cy, superSlot.BaseZ + cz);
                SetChunkCoordinates(chunk);
            }
        }
    }
}
