// One vessel of the world (the player's ship, a loaded ship, an asteroid):
// its place in the solar frame, its names, the active counts of its whole
// tree and the derived summary; and the walks from its root down the block
// tree to a cell, a Chunk or every block, with the side data found there.
#pragma once

#include <cstdint>

#include "world/block_tree.h"
#include "world/graphic_block.h"

// Derived size, box and mass of a ship; owned by it, recounted by
// SummariseShip (ship_summary.h).
struct ShipSummary {
    int32_t BlockCount;                  // non-empty blocks, below 1,000,000,001
    int32_t BlockBillions;               // times BlockCount passed a billion
    double Mass;                         // sum of density x fill percentage x 0.01
    uint16_t SizeX, SizeY, SizeZ;        // max - min + 1, never below 1
    uint16_t CentreX, CentreY, CentreZ;  // mass-weighted mean block coordinate
    uint16_t MinX, MinY, MinZ;
    uint16_t MaxX, MaxY, MaxZ;
};

struct Ship {
    ActiveCounts Counts;   // MegaChunk slots with a non-zero count per kind
    int64_t SolarLoc[3];   // solar position of block (0, 0, 0)
    MegaChunkSlot* Root;   // 1000 slots; null until created
    int32_t Velocity[3];   // solar units per motion step
    float ComScruffiness;  // brightness variation of component voxels
    float MatScruffiness;  // the same for material voxels
    char* Name;            // display name, owned
    char* SaveName;        // file stem under saves/, owned
    int32_t NextLightId;   // handed to each GraphicBlock whose light list restarts
    ShipSummary* Summary;  // owned; null until computed
};

// Solar units per block.
constexpr int64_t SolarPerBlock = 10000;

// Resets a ship to its start values (no root, names "Default", block
// (5050, 5050, 5050) at the solar origin). Does not free what it held.
void InitShip(Ship& ship);
// Allocates the ship's 1000 zeroed MegaChunk slots; false when out of memory.
bool CreateRoot(Ship& ship);
// Frees everything the ship owns (tree, side data, names, summary) and
// leaves the record zeroed. Ships of the running game are never freed; the
// list's restart and ships made for a single job use it.
void FreeShip(Ship& ship);

// Walks the tree to the block of index; answers LookupNoMegaChunk ..
// LookupFound. The path holds every slot that exists on the way.
int LocateInTree(const Ship& ship, const TreeIndex& index, TreePath& path);

// Allocates every missing level on the way to the Chunk of index, zeroed.
// A failed Chunk allocation logs "Could not allocate block" and answers false.
bool EnsureChunk(Ship& ship, const TreeIndex& index);

// Count one block of a kind up or down at its Chunk slot and its ancestors.
void CountUp(Ship& ship, const TreeIndex& index, ActiveKind kind);
void CountDown(Ship& ship, const TreeIndex& index, ActiveKind kind);

// Writes every present slot's base coordinate, allocates missing graphic
// arrays and writes every non-empty block's coordinate into its GraphicBlock.
void SetCoordinates(Ship& ship);

// Sets the rebuild bit of a block whose caches are present.
void MarkForRebuild(Ship& ship, int x, int y, int z);
// The same for the block and its six face neighbours (+x, -x, +y, -y, +z, -z;
// neighbours outside 0..9999 are skipped).
void MarkAroundForRebuild(Ship& ship, int x, int y, int z);
// The same for the 3 x 3 x 3 cube around the block: the shading of a
// block's corners looks at the cells across its edges and corners too.
void MarkCubeForRebuild(Ship& ship, int x, int y, int z);
// FreeMeshCaches at one block, or at every block of the ship.
bool FreeMeshCachesAt(Ship& ship, int x, int y, int z);
void FreeAllMeshCaches(Ship& ship);

// Calls visit(index, chunk) for every Chunk with a block array in tree
// order; index.Block is 0.
template <typename Visit>
void ForEachChunk(const Ship& ship, Visit visit) {
    if (ship.Root == nullptr) return;
    TreeIndex index{};
    for (index.Mega = 0; index.Mega < TreeFanOut; ++index.Mega) {
        MegaChunk* mega = ship.Root[index.Mega].Child;
        if (mega == nullptr) continue;
        for (index.Super = 0; index.Super < TreeFanOut; ++index.Super) {
            SuperChunk* super = mega->Slots[index.Super].Child;
            if (super == nullptr) continue;
            for (index.Chunk = 0; index.Chunk < TreeFanOut; ++index.Chunk) {
                ChunkSlot& chunk = super->Slots[index.Chunk];
                if (chunk.Blocks != nullptr) visit(index, chunk);
            }
        }
    }
}

// Calls visit(index, block, graphic) for every non-empty block in tree order;
// graphic is null when the Chunk has no graphic array.
template <typename Visit>
void ForEachBlock(const Ship& ship, Visit visit) {
    ForEachChunk(ship, [&](TreeIndex index, ChunkSlot& chunk) {
        for (index.Block = 0; index.Block < TreeFanOut; ++index.Block) {
            Block& block = chunk.Blocks[index.Block];
            if (BlockState(block) == BlockEmpty) continue;
            GraphicBlock* graphic = chunk.Graphics != nullptr ? &chunk.Graphics[index.Block] : nullptr;
            visit(index, block, graphic);
        }
    });
}
