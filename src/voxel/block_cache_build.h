// Working state of one cache build, shared by the files of the block cache.
// Internal to src/voxel/.
#pragma once

#include <cstdint>

#include "defs/component_model.h"
#include "defs/material.h"
#include "voxel/star_shade.h"
#include "world/block.h"
#include "world/graphic_block.h"
#include "world/orientation.h"

// A face neighbour as the sub-voxel visibility needs it.
struct CacheNeighbour {
    bool present;   // a non-empty block is there
    bool oriented;  // its facing has a mapping
    Orientation orientation;
    const ModelVoxel* model;  // its component's raw model, or null
    bool translucentMaterial;
    uint8_t state;
    const DamageArray* damage;
};

// One bit per block face: axis 0 to 2, sign +1 or -1.
constexpr uint8_t FaceBit(int axis, int sign) { return static_cast<uint8_t>(1u << (2 * axis + (sign < 0))); }
constexpr uint8_t kAllFaces = 0x3f;

// Neighbour order of the build: +x, -x, +y, -y, +z, -z.
constexpr int kNeighbourCount = 6;
// The 3 x 3 x 3 cells around the block, (dx + 1) + 3 (dy + 1) + 9 (dz + 1);
// the middle one is the block itself and stays empty.
constexpr int kRingCount = 27;
constexpr int RingIndex(int dx, int dy, int dz) { return (dx + 1) + 3 * (dy + 1) + 9 * (dz + 1); }

struct CacheBuild {
    uint16_t x, y, z;
    int facing, rotation;
    Orientation orientation;
    int step[3];  // model-index step of block-local +x, +y, +z
    // The inverse of the orientation, per block-local axis: the bit shift of
    // the model coordinate it reads (0, 4, 8) and whether it runs backwards.
    int localShift[3];
    bool localFlip[3];
    const ModelVoxel* model;  // raw model of the block's component
    const ModelVoxel* visibleModel;
    const MaterialDef* material;
    bool translucentMaterial;
    bool glows;     // the component gives light: its own-coloured voxels glow
    uint32_t seed;  // y * 125 * z + x
    float comScruffiness, matScruffiness;
    bool preview;
    uint8_t previewAlpha;
    bool flashlight;
    float viewer[3];  // the snapshot's shipPos
    int lightCount;
    float lightPos[MaxLightEntries][3];
    float lightColour[MaxLightEntries][3];
    uint8_t lightFaces[MaxLightEntries];  // FaceBit set of the faces each light may reach
    CacheNeighbour neighbours[kNeighbourCount];
    bool damagedNeighbour;  // some neighbour may show a hole
    StarShade star;         // the star's and the sky's light on the block
    bool cornerShade;       // faces are darkened by the cells around their corners
    CacheNeighbour ring[kRingCount];  // every neighbour, with cornerShade only
};

// The lists while they are built, before each is copied into an exactly
// sized array; one per level at the largest capacity.
struct CacheLists {
    CacheVoxel voxels[MeshLevelCount][4096];
    CacheColour colours[MeshLevelCount][4096];
    int count[MeshLevelCount];
    // While the star shines: each voxel's colour before any light and the
    // lamps' light factors on it (times 255), so that each of its faces can
    // take the star's light from its own direction.
    CacheColour unlit[MeshLevelCount][4096];
    CacheColour lamps[MeshLevelCount][4096];
};

// Visibility answers of a sub-voxel.
constexpr int kHidden = 0;
constexpr int kShown = 1;
constexpr int kHole = 2;  // against a knocked-out sub-voxel of a damaged neighbour

// Whether a voxel of the block's own model lets its neighbours be seen.
inline bool OpenValue(const CacheBuild& build, uint8_t value) {
    return value < kOpaqueFrom || (value == kMaterialColourVoxel && build.translucentMaterial);
}
// The touching sub-voxel (block-local cx, cy, cz) of a neighbouring block:
// kShown, kHole or kHidden.
inline int NeighbourTest(const CacheNeighbour& n, int cx, int cy, int cz) {
    // A neighbour without a mapping or a model shows nothing, so it hides nothing.
    if (!n.oriented || n.model == nullptr) return kShown;
    const Orientation& o = n.orientation;
    const int index = o.Base + o.StepX * cx + o.StepY * cy + o.StepZ * cz;
    const uint8_t value = n.model[index].opacity;
    if (value == kMaterialColourVoxel) {
        if (n.translucentMaterial) return kShown;
    } else if (value <= kOpaqueFrom) {
        return kShown;
    }
    if (n.state == BlockDamaged && n.damage != nullptr && DamageBitSet(*n.damage, index)) {
        return kHole;
    }
    return kHidden;
}

// Derives step, localShift and localFlip from the orientation.
void PrepareInverse(CacheBuild& build);
// The block-local sub-voxel that shows model index (after PrepareInverse).
inline void LocalOf(const CacheBuild& build, int index, int local[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        const int c = (index >> build.localShift[axis]) & 15;
        local[axis] = build.localFlip[axis] ? 15 - c : c;
    }
}
// Walks the visible model into the two fine lists.
void WalkModel(const CacheBuild& build, CacheLists& lists);
// Builds the medium and coarse lists from the fine ones; answers the block
// colour in colour when there is a coarse voxel (else leaves it alone).
void MergeLevels(const CacheBuild& build, CacheLists& lists, uint8_t colour[3]);
// Counts as solid every open cell of the block (x + 16 y + 256 z) and as
// sealed every open touching sub-voxel of a neighbour (side d, u + 16 v)
// that no open path joins to the space outside: faces into them are hidden.
void ShutEnclosedSpace(const CacheBuild& build, bool solid[kModelVoxels],
                       bool sealed[FaceDirectionCount][kModelSide * kModelSide]);
// The exposed faces of the fine opaque, medium and coarse lists, merged into
// rectangles, into the three face meshes of mesh (arrays made with new[]).
void BuildFaces(const CacheBuild& build, const CacheLists& lists, MeshCache& mesh);

// The cells of one face level with a one-cell border taken from the
// neighbouring blocks: which of them are solid, for the corner shading.
struct CornerGrid {
    uint8_t solid[18 * 18 * 18];
    int side;  // cells per axis with the border
};
// Fills the grid for the level of cell edge edge (1, 2 or 4): inside from
// closed (the level's cells that hide a face toward them), the border from
// the neighbours' touching sub-voxels.
void PrepareCornerGrid(const CacheBuild& build, int edge, const bool* closed, CornerGrid& grid);
// The cells around the faces of one direction d and layer of a level: the
// grid cell each face looks into and the steps along the face's two axes.
struct LayerShade {
    const uint8_t* front;  // for the cell (u, v) = (0, 0)
    int du, dv;
};
LayerShade ShadeOfLayer(const CornerGrid& grid, int d, int layer);
// The eight cells around the one the face at (u, v) looks into, on the
// face's plane, as bits: the sides -u, +u, -v, +v, then the corners -u-v,
// -u+v, +u-v, +u+v. A set bit is a solid cell.
inline uint8_t CornersAround(const LayerShade& l, int u, int v) {
    const uint8_t* s = l.front + u * l.du + v * l.dv;
    return static_cast<uint8_t>(s[-l.du] | s[l.du] << 1 | s[-l.dv] << 2 | s[l.dv] << 3 | s[-l.du - l.dv] << 4 |
                                s[-l.du + l.dv] << 5 | s[l.du - l.dv] << 6 | s[l.du + l.dv] << 7);
}
// The colour of a face of direction d of entry m of the level's list: the
// star's light from that direction added, darkened by the cells around its
// corners (the bits above; none solid leaves it as it is).
CacheColour FaceTexel(const CacheBuild& build, const CacheLists& lists, int list, int m, int d, uint8_t around);
