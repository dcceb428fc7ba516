// The hand-over record between the visible-voxel pass (producer, on a worker
// thread) and the GPU upload (consumer, on the main thread). Two pairs of
// parallel arrays: the pass fills the production pair while the upload reads
// the published pair, and the pass swaps them under GpuLinkLock.
#pragma once

#include <cstdint>
#include <vector>

#include "core/relaxed.h"
#include "world/graphic_block.h"

struct Block;
struct GraphicBlock;

// One drawn voxel: floats 4k..4k+3 hold x, y, z (blocks, in the frame of the
// player's current ship) and the size (sixteenths of a block); bytes
// 4k..4k+3 hold red, green, blue, alpha.
struct VoxelEntry {
    float x, y, z, size;
    uint8_t red, green, blue, alpha;
};

// One corner of a drawn face quad: its position in blocks of the player's
// ship, where the quad's colours start in the texel list, the corner in
// cells (0 or width, 0 or height), the quad's size in cells and its
// direction (FaceDirection order). Four corners per quad, counter-clockwise
// seen from the side the face looks to.
struct FaceVertex {
    float x, y, z;
    uint32_t texel;
    uint8_t cornerU, cornerV, width, height;
    uint8_t direction, unused[3];
};
static_assert(sizeof(FaceVertex) == 24, "the vertex layout of the face program");

// The faces of one pass: the opaque levels of the player's ship drawn as
// merged quads, and their colours, one texel per cell face.
struct FaceList {
    std::vector<FaceVertex> vertices;
    std::vector<CacheColour> texels;
    void Clear() {
        vertices.clear();
        texels.clear();
    }
    int32_t Quads() const { return static_cast<int32_t>(vertices.size() / 4); }
};

// One block of the player's ship that survived culling this pass.
struct VisibleEntry {
    float distance;         // from the viewer to the block's corner
    GraphicBlock* graphic;  // the block's voxel caches and colour
    const Block* block;     // the block record itself
};

struct VoxelList {
    int32_t producedCount;  // floats written so far (4 per voxel)
    float* producedFloats;  // production arrays, owned by the pass
    uint8_t* producedBytes;
    int32_t publishedCount;  // floats in the published arrays (4 per voxel)
    float* publishedFloats;  // published arrays, read by GpuLink under GpuLinkLock
    uint8_t* publishedBytes;
    int32_t drawnCount;       // publishedCount at the last upload; main thread only
    uint8_t uploaded;         // 0 after each swap, GpuLink sets 1 after uploading
    int32_t otherVoxelCount;  // voxels of other ships and particles in the last pass
    VisibleEntry* visible;    // the visible list of the player's ship
    int32_t visibleCount;
    int32_t visibleCapacity;
    FaceList producedFaces;   // faces of this pass, swapped with the
    FaceList publishedFaces;  // published ones like the voxel arrays
    int32_t drawnQuads;       // quads of the last upload; main thread only
    // Floats at the start of the arrays that hold opaque voxels of the
    // player's ship: they are drawn before the sky, the rest after it.
    int32_t producedOpaqueCount;
    int32_t publishedOpaqueCount;
    int32_t drawnOpaqueCount;  // of the last upload; main thread only
};

// The process-wide list that the pass fills and the upload draws.
extern VoxelList GameVoxelList;

// Most voxels one list may hold: what the GPU buffers take. The renderer sets
// it once it has sized them; while it is 0 (no renderer, as in tools and
// tests) the MaxVoxels option is the limit. The pass stops emitting there,
// so no list is ever too long to upload whole.
extern Relaxed<uint32_t> VoxelListLimit;

constexpr uint32_t kStartVoxelCapacity = 16384;
// Floats the production arrays hold (4 per voxel); the pass grows it as a
// pass needs more, and it only grows until the list is initialised again.
extern Relaxed<uint32_t> VoxelCapacity;

// The limit above in floats (4 per voxel).
int64_t VoxelListFloatLimit();

// Start-up: VoxelCapacity at its start value, both counts 0 and all four
// arrays allocated zero-filled for VoxelCapacity entries (floats: 4 bytes per
// entry, bytes: 1).
// Frees what an earlier call allocated, so tests can start afresh.
void InitVoxelList(VoxelList* list);

// The pass's single exit: makes the production pair the published pair under
// GpuLinkLock and takes the old published pair as the next production pair.
// A list the same as the published one is not handed over again.
void PublishVoxelList(VoxelList* list);

// Reallocates both production arrays to VoxelCapacity.
void ResizeProduction(VoxelList* list);
// Grows VoxelCapacity by floats and reallocates both production
// arrays; capacity only grows.
void GrowProduction(VoxelList* list, uint32_t floats);

// Voxels in the list so far (producedCount / 4).
inline int32_t ProducedVoxels(const VoxelList& list) { return list.producedCount / 4; }
