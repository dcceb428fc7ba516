#include "world/graphic_block.h"

#include "world/block_tree.h"
#include "world/ship.h"
#include "world/world_changes.h"

namespace {

// The GraphicBlock at a cell whose Chunk exists, empty blocks included.
GraphicBlock* GraphicAt(Ship& ship, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return nullptr;
    TreeIndex index = SplitCoordinate(x, y, z);
    TreePath path;
    if (LocateInTree(ship, index, path) < LookupEmpty || path.Chunk->Graphics == nullptr) return nullptr;
    return &path.Chunk->Graphics[index.Block];
}

// Frees one record's four levels; true when they were present.
bool FreeOwnCaches(GraphicBlock& graphic) {
    if (!HasMeshCaches(graphic)) return false;
    for (int level = 0; level < MeshLevelCount; ++level) {
        delete[] graphic.Mesh->Voxels[level];
        delete[] graphic.Mesh->Colours[level];
        graphic.MeshCount[level] = 0;
    }
    for (FaceMesh& faces : graphic.Mesh->Faces) {
        delete[] faces.Quads;
        delete[] faces.Texels;
    }
    delete graphic.Mesh;
    graphic.Mesh = nullptr;
    graphic.GfxFlags &= static_cast<uint8_t>(~GfxRebuild);
    graphic.LitColour[0] = 0;
    return true;
}

bool IsLastFrame(const GraphicBlock& graphic) { return (graphic.FrameDuration & FrameLast) != 0; }

}  // namespace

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

// The frames after the block's own record are freed with it, down the ring
// to the frame marked last, whose pointer back to the start is not followed.
// The ring is freed even when this record has no caches, so no frame leaks.
bool FreeMeshCaches(GraphicBlock& graphic) {
    bool had = FreeOwnCaches(graphic);
    if (graphic.NextFrame == nullptr || IsLastFrame(graphic)) return had;
    GraphicBlock* frame = graphic.NextFrame;
    graphic.NextFrame = nullptr;
    while (frame != nullptr && frame != &graphic) {
        FreeOwnCaches(*frame);
        GraphicBlock* next = IsLastFrame(*frame) ? nullptr : frame->NextFrame;
        delete frame;
        frame = next;
    }
    return had;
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
