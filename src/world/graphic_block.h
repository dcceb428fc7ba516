// Per-block side data kept beside every Block of a Chunk: the block's
// coordinate, the lights that reach it, its visibility class, its mesh
// caches and animation frames, and the damage mask of a damaged block.
// Every allocated Chunk pays for 1000 of these, so the record stays at 64
// bytes: the eight cache arrays hang from one MeshCache that exists only
// while the block has caches.
#pragma once

#include <cstdint>

// One light that reaches a block.
struct LightEntry {
    int8_t Dx, Dy, Dz;  // offset from the block to the source
    uint8_t R, G, B;    // the source component's light colour
    uint8_t Steps;      // occupied cells the light passed, 0 to 5
};

constexpr int MaxLightEntries = 12;

// One bit per model voxel: bit (i mod 8) of byte i / 8; set = knocked out.
struct DamageArray {
    uint8_t Bits[512];
};

inline bool DamageBitSet(const DamageArray& damage, int modelIndex) {
    return (damage.Bits[modelIndex >> 3] >> (modelIndex & 7)) & 1;
}

// One cached sub-voxel: bytes 0-2 the signed x, y, z offset of its lower
// corner from the block corner in sixteenths (low 5 bits), byte 3 unused,
// then the model index it came from.
struct CacheVoxel {
    int8_t X, Y, Z;
    uint8_t Unused;
    uint16_t ModelIndex;
};

struct CacheColour {
    uint8_t R, G, B, A;
};

// The alpha of an opaque voxel that gives light (a lamp's glowing core): the
// shaders draw it at its own colour and full brightness, without the shade
// of the side it shows.
constexpr uint8_t kGlowAlpha = 254;

// Levels of the mesh cache.
enum MeshLevel : int { MeshFineOpaque = 0, MeshFineTranslucent = 1, MeshMedium = 2, MeshCoarse = 3 };
constexpr int MeshLevelCount = 4;

// Levels that are drawn as faces: fine opaque, medium and coarse.
enum FaceLevel : int { FaceFine = 0, FaceMedium = 1, FaceCoarse = 2 };
constexpr int FaceLevelCount = 3;
// Face directions: +x, -x, +y, -y, +z, -z (axis d / 2, negative when d is odd).
constexpr int FaceDirectionCount = 6;

// One rectangle of exposed cell faces of one direction, in cells of its
// level: the layer along the direction's axis, the corner and size on the
// two other axes (the next axis and the one after, cyclically), and where
// its colours start in the level's texels (w x h, row by row).
struct FaceQuad {
    uint8_t Layer, U, V, W, H, Unused;
    uint16_t Texel;
};

// The exposed faces of one cache level, merged into rectangles by
// occupancy, grouped by direction: the quads and texels of direction d are
// [QuadStart[d], QuadStart[d + 1]) and [TexelStart[d], TexelStart[d + 1]).
struct FaceMesh {
    uint16_t QuadStart[FaceDirectionCount + 1];
    uint16_t TexelStart[FaceDirectionCount + 1];
    FaceQuad* Quads;
    CacheColour* Texels;
};

// The cache arrays of the four levels, index for index (MeshCount gives
// their voxels), and the faces of the three opaque ones. The record is made with new, the arrays with
// new[]; FreeMeshCaches releases them all.
struct MeshCache {
    CacheVoxel* Voxels[MeshLevelCount];
    CacheColour* Colours[MeshLevelCount];
    FaceMesh Faces[FaceLevelCount];
    bool CubesKept;  // the opaque levels' arrays hold their voxels; else
                     // only the faces do, and the arrays are empty
    uint8_t OpenSides;  // bit d (FaceDirection order): the neighbour there
                        // does not cover that side of the block wholly
};

// Visibility classes (GfxFlags bits 0-1).
enum Visibility : uint8_t {
    ErrorVisible = 0,  // never computed
    Visible = 1,
    NotVisible = 2,
    MaybeVisible = 3,
};

constexpr uint8_t GfxVisibilityMask = 0x03;
constexpr uint8_t GfxRebuild = 0x04;  // mesh rebuild needed
constexpr uint8_t FrameLast = 0x80;   // FrameDuration: last frame of the ring

struct GraphicBlock {
    uint8_t LightCount;                 // entries in Lights, at most 12
    uint8_t GfxFlags;                   // visibility and the rebuild bit
    int16_t PosX, PosY, PosZ;           // the block's absolute coordinate
    DamageArray* Damage;                // only while the block's State is 1
    int32_t LightId;                    // the ship's NextLightId when the list restarted
    int32_t CacheId;                    // zero; printed by DumpBlock
    LightEntry* Lights;                 // LightCount entries, or null
    int16_t MeshCount[MeshLevelCount];  // voxels per level; level 0's low byte
                                        // doubles as the preview alpha
    MeshCache* Mesh;                    // null while the block has no caches
    GraphicBlock* NextFrame;            // animation ring; the frames after the block's
                                        // own record are made with new GraphicBlock() and
                                        // owned by it. Frames copy Lights and Damage; the
                                        // light list moves when it grows, so read it
                                        // through the block's own record.
    uint8_t LitColour[3];               // lit block colour; R = 0 means not computed
    uint8_t FrameCountdown;             // low 7 bits: emissions left on this frame
    uint8_t FrameDuration;              // low 7 bits: duration; FrameLast: last frame
    uint8_t StarFaces;                  // bit d (face direction order): the star shines on that face
    uint8_t SkyFaces;                   // bit d: that face looks out into open space
};

inline Visibility GetVisibility(const GraphicBlock& graphic) {
    return static_cast<Visibility>(graphic.GfxFlags & GfxVisibilityMask);
}
inline void SetVisibility(GraphicBlock& graphic, Visibility visibility) {
    graphic.GfxFlags = static_cast<uint8_t>((graphic.GfxFlags & ~GfxVisibilityMask) | visibility);
}
// The caches count as present exactly when the fine opaque array exists.
inline bool HasMeshCaches(const GraphicBlock& graphic) {
    return graphic.Mesh != nullptr && graphic.Mesh->Voxels[MeshFineOpaque] != nullptr;
}

// Frees the caches of a block and of the animation frames it owns; true when
// caches were present. Leaves the light list and the damage mask alone. (The
// ship's walks mark and free them by coordinate: ship.h.)
bool FreeMeshCaches(GraphicBlock& graphic);

static_assert(sizeof(GraphicBlock) == 64, "every allocated Chunk holds 1000 GraphicBlocks");
