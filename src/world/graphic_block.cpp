#include "world/graphic_block.h"

namespace {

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
