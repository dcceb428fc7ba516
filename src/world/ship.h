// One vessel of the world (the player's ship, a loaded ship, an asteroid):
// its place in the solar frame, its names, the active counts of its whole
// tree and the derived summary.
#pragma once

#include <cstdint>

#include "world/block_tree.h"
#include "world/graphic_block.h"

// Derived size, box and mass of a ship; owned by it.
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

// Recomputes and stores the ship's summary, first removing any block at
// (0, 0, 0). SummariseShip takes WorldLock for that removal;
// SummariseShipLocked is for callers that already hold it.
bool SummariseShip(Ship& ship);
bool SummariseShipLocked(Ship& ship);

// Calls visit(index, block, graphic) for every non-empty block in tree order;
// graphic is null when the Chunk has no graphic array.
template <typename Visit>
void ForEachBlock(const Ship& ship, Visit visit) {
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
                if (chunk.Blocks == nullptr) continue;
                for (index.Block = 0; index.Block < TreeFanOut; ++index.Block) {
                    Block& block = chunk.Blocks[index.Block];
                    if (BlockState(block) == BlockEmpty) continue;
                    GraphicBlock* graphic = chunk.Graphics != nullptr ? &chunk.Graphics[index.Block] : nullptr;
                    visit(index, block, graphic);
                }
            }
        }
    }
}
