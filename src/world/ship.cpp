#include "world/ship.h"

#include <cstdlib>
#include <new>

#include "core/error_log.h"
#include "core/helpers.h"
#include "world/graphic_block.h"
#include "world/world_changes.h"

namespace {

// Block (5050, 5050, 5050) sits at the solar origin.
constexpr int64_t kStartSolar = -50500000;

// Takes unallocated slots too, since both arrays may be null. The side data hangs off each
// GraphicBlock by raw pointer, so it must go before the array does; Lights needs std::free while
// Damage needs delete.
void FreeChunk(ChunkSlot& chunk) {
    if (chunk.Graphics != nullptr) {
        for (int b = 0; b < TreeFanOut; ++b) {
            GraphicBlock& graphic = chunk.Graphics[b];
            FreeMeshCaches(graphic);
            std::free(graphic.Lights);
            delete graphic.Damage;
        }
    }
    delete[] chunk.Graphics;
    delete[] chunk.Blocks;
}

void FreeTree(MegaChunkSlot* root) {
    for (int m = 0; m < TreeFanOut; ++m) {
        MegaChunk* mega = root[m].Child;
        if (mega == nullptr) continue;
        for (int s = 0; s < TreeFanOut; ++s) {
            SuperChunk* super = mega->Slots[s].Child;
            if (super == nullptr) continue;
            for (int c = 0; c < TreeFanOut; ++c) FreeChunk(super->Slots[c]);
            delete super;
        }
        delete mega;
    }
    delete[] root;
}

// The corner of child i at a level whose children are `size` cells wide.
void ChildBase(int i, int size, int16_t& x, int16_t& y, int16_t& z) {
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

// The GraphicBlock at a cell whose Chunk exists, empty blocks included.
GraphicBlock* GraphicAt(Ship& ship, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return nullptr;
    TreeIndex index = SplitCoordinate(x, y, z);
    TreePath path;
    if (LocateInTree(ship, index, path) < LookupEmpty || path.Chunk->Graphics == nullptr) return nullptr;
    return &path.Chunk->Graphics[index.Block];
}

}  // namespace

void InitShip(Ship& ship) {
    ship.Root = nullptr;
    ship.ComScruffiness = 0.1f;
    ship.MatScruffiness = 0.1f;
    ship.Name = CopyString("Default");
    // Needs a copy of its own, because FreeShip deletes the two names separately.
    ship.SaveName = CopyString("Default");
    ship.Counts = ActiveCounts{0, 0, 0, 0};
    ship.NextLightId = 0;
    for (int a = 0; a < 3; ++a) {
        ship.Velocity[a] = 0;
        ship.SolarLoc[a] = kStartSolar;
    }
    ship.Summary = nullptr;
}

bool CreateRoot(Ship& ship) {
    // The trailing parentheses zero the slots; FreeTree and ForEachBlock take a null child to mean
    // that the level is absent.
    ship.Root = new (std::nothrow) MegaChunkSlot[TreeFanOut]();
    return ship.Root != nullptr;
}

void FreeShip(Ship& ship) {
    NoteWorldChange();
    if (ship.Root != nullptr) FreeTree(ship.Root);
    delete[] ship.Name;
    delete[] ship.SaveName;
    delete ship.Summary;
    // Leaves null pointers behind, so a second FreeShip finds nothing to free.
    ship = Ship{};
}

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
    // Each level is looked at before the one below it changes.
    if (ActiveCount(path.Mega->Counts, kind) == 0) AddActiveCount(ship.Counts, kind, 1);
    if (ActiveCount(path.Super->Counts, kind) == 0) AddActiveCount(path.Mega->Counts, kind, 1);
    if (ActiveCount(path.Chunk->Counts, kind) == 0) AddActiveCount(path.Super->Counts, kind, 1);
    AddActiveCount(path.Chunk->Counts, kind, 1);
}

void CountDown(Ship& ship, const TreeIndex& index, ActiveKind kind) {
    TreePath path;
    if (LocateInTree(ship, index, path) < LookupEmpty) return;
    ActiveCounts* levels[3] = {&path.Chunk->Counts, &path.Super->Counts, &path.Mega->Counts};
    // A Chunk that counts nothing of this kind has nothing to give back; its
    // ancestors must not lose a count that belongs to a sibling.
    if (ActiveCount(*levels[0], kind) == 0) return;
    for (ActiveCounts* level : levels) {
        if (ActiveCount(*level, kind) > 1) {
            AddActiveCount(*level, kind, -1);
            return;
        }
        ClearActiveCount(*level, kind);
    }
    if (ActiveCount(ship.Counts, kind) > 0) AddActiveCount(ship.Counts, kind, -1);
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
                SetBase(chunk, superSlot.BaseX + cx, superSlot.BaseY + cy, superSlot.BaseZ + cz);
                SetChunkCoordinates(chunk);
            }
        }
    }
}

void MarkForRebuild(Ship& ship, int x, int y, int z) {
    NoteWorldChange();
    GraphicBlock* graphic = GraphicAt(ship, x, y, z);
    if (graphic != nullptr && HasMeshCaches(*graphic)) graphic->GfxFlags |= GfxRebuild;
}

void MarkAroundForRebuild(Ship& ship, int x, int y, int z) {
    MarkForRebuild(ship, x, y, z);
    MarkForRebuild(ship, x + 1, y, z);
    MarkForRebuild(ship, x - 1, y, z);
    MarkForRebuild(ship, x, y + 1, z);
    MarkForRebuild(ship, x, y - 1, z);
    MarkForRebuild(ship, x, y, z + 1);
    MarkForRebuild(ship, x, y, z - 1);
}

void MarkCubeForRebuild(Ship& ship, int x, int y, int z) {
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) MarkForRebuild(ship, x + dx, y + dy, z + dz);
}

bool FreeMeshCachesAt(Ship& ship, int x, int y, int z) {
    NoteWorldChange();
    GraphicBlock* graphic = GraphicAt(ship, x, y, z);
    return graphic != nullptr && FreeMeshCaches(*graphic);
}

void FreeAllMeshCaches(Ship& ship) {
    NoteWorldChange();
    if (ship.Root == nullptr) return;
    for (int m = 0; m < TreeFanOut; ++m) {
        MegaChunk* mega = ship.Root[m].Child;
        if (mega == nullptr) continue;
        for (int s = 0; s < TreeFanOut; ++s) {
            SuperChunk* super = mega->Slots[s].Child;
            if (super == nullptr) continue;
            for (int c = 0; c < TreeFanOut; ++c) {
                GraphicBlock* graphics = super->Slots[c].Graphics;
                if (graphics == nullptr) continue;
                for (int b = 0; b < TreeFanOut; ++b) FreeMeshCaches(graphics[b]);
            }
        }
    }
}
