#include "voxel/block_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "player/player.h"
#include "voxel/block_cache_build.h"
#include "world/block_access.h"
#include "world/ship.h"
#include "world/world_changes.h"

bool KeepCubeLists = false;
bool HideEnclosedFaces = true;

namespace {

// One working area per building thread, so that builds of different blocks
// may run side by side (each writes only its own block). Large, so it lives
// outside the stack.
thread_local CacheLists Lists;

constexpr int kNeighbourSteps[kNeighbourCount][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                                     {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};

CacheNeighbour LookNeighbour(const Ship& ship, int x, int y, int z) {
    CacheNeighbour n{};
    Block* block = nullptr;
    GraphicBlock* graphic = nullptr;
    if (!ValidCoordinate(x, y, z) || !LocateBlock(ship, x, y, z, block, graphic)) return n;
    n.present = true;
    n.oriented = GetOrientation(BlockFacing(*block), BlockRotation(*block), n.orientation);
    n.model = ComponentRow(block->Component).model.get();
    n.translucentMaterial = MaterialRow(block->Material).opacity != 255;
    n.state = BlockState(*block);
    n.damage = graphic->Damage;
    return n;
}

// The block faces a light may reach: with shadows only those facing it or
// grazed by it (a wall lit from inside stays dark outside); a light in the
// block's own cell, or any light without shadows, reaches all six.
uint8_t LitFaces(const LightEntry& e) {
    if (GameOptions.experimentalLight == 0) return kAllFaces;
    const int8_t d[3] = {e.Dx, e.Dy, e.Dz};
    uint8_t faces = 0;
    for (int a = 0; a < 3; ++a) {
        if (d[a] >= 0) faces |= FaceBit(a, 1);
        if (d[a] <= 0) faces |= FaceBit(a, -1);
    }
    return faces;
}

// The neighbours across the block's edges and corners as well, for the
// corner shading; the six across its faces are looked up already.
void LookAround(const Ship& ship, CacheBuild& build) {
    for (int n = 0; n < kNeighbourCount; ++n) {
        const int* step = kNeighbourSteps[n];
        build.ring[RingIndex(step[0], step[1], step[2])] = build.neighbours[n];
    }
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (std::abs(dx) + std::abs(dy) + std::abs(dz) < 2) continue;
                build.ring[RingIndex(dx, dy, dz)] = LookNeighbour(ship, build.x + dx, build.y + dy, build.z + dz);
            }
}

// The star's light and the corner shading: neither for a preview, which is
// drawn unlit, and no shading for a lamp, whose glow is its own light at
// every level of detail.
void PrepareStarAndCorners(const Ship& ship, const GraphicBlock& graphic, CacheBuild& build) {
    if (build.preview) return;
    build.star = StarShadeOf(graphic);
    build.cornerShade = GameOptions.ambientOcclusion != 0 && !build.glows;
    if (build.cornerShade) LookAround(ship, build);
}

void PrepareBuild(const Block& block, const Ship& ship, uint16_t x, uint16_t y, uint16_t z, const Player& snapshot,
                  const GraphicBlock& graphic, CacheBuild& build) {
    build = CacheBuild{};
    build.x = x;
    build.y = y;
    build.z = z;
    for (int n = 0; n < kNeighbourCount; ++n) {
        build.neighbours[n] =
            LookNeighbour(ship, x + kNeighbourSteps[n][0], y + kNeighbourSteps[n][1], z + kNeighbourSteps[n][2]);
        const CacheNeighbour& near = build.neighbours[n];
        if (near.present && near.state == BlockDamaged && near.damage != nullptr) build.damagedNeighbour = true;
    }
    build.preview = (graphic.GfxFlags & GfxRebuild) == 0 && graphic.MeshCount[MeshFineOpaque] > 0;
    build.previewAlpha = static_cast<uint8_t>(graphic.MeshCount[MeshFineOpaque] & 0xff);
    build.lightCount = graphic.Lights != nullptr ? std::min<int>(graphic.LightCount, MaxLightEntries) : 0;
    for (int l = 0; l < build.lightCount; ++l) {
        const LightEntry& e = graphic.Lights[l];
        build.lightPos[l][0] = static_cast<float>(x + e.Dx);
        build.lightPos[l][1] = static_cast<float>(y + e.Dy);
        build.lightPos[l][2] = static_cast<float>(z + e.Dz);
        build.lightColour[l][0] = e.R;
        build.lightColour[l][1] = e.G;
        build.lightColour[l][2] = e.B;
        build.lightFaces[l] = LitFaces(e);
    }
    const ComponentDef& component = ComponentRow(block.Component);
    build.model = component.model.get();
    build.visibleModel = component.visibleModel.get();
    build.material = &MaterialRow(block.Material);
    build.translucentMaterial = build.material->opacity != 255;
    build.glows = component.lightRed != 0 || component.lightGreen != 0 || component.lightBlue != 0;
    build.facing = BlockFacing(block);
    build.rotation = BlockRotation(block);
    build.seed = static_cast<uint32_t>(y) * 125u * z + x;
    build.comScruffiness = ship.ComScruffiness;
    build.matScruffiness = ship.MatScruffiness;
    build.flashlight = GameOptions.flashlight != 0;
    for (int c = 0; c < 3; ++c) build.viewer[c] = snapshot.shipPos[c];
    PrepareStarAndCorners(ship, graphic, build);
}

// Whether the block's own model is walked at all: whole blocks with a facing.
bool Walkable(const Block& block, CacheBuild& build) {
    if (BlockState(block) != BlockWhole || build.model == nullptr || build.visibleModel == nullptr ||
        !GetOrientation(build.facing, build.rotation, build.orientation)) {
        return false;
    }
    PrepareInverse(build);
    return true;
}

// Copies the built lists into arrays of count + 1 records. With faces, the
// opaque levels are drawn from the faces alone: their lists keep only the
// count (the budget's charge), unless KeepCubeLists asks for them.
void StoreLists(GraphicBlock& graphic, bool withCoarse, bool withFaces) {
    if (graphic.Mesh == nullptr) graphic.Mesh = new MeshCache{};
    graphic.Mesh->CubesKept = !withFaces || KeepCubeLists;
    graphic.Mesh->OpenSides = kAllFaces;  // until the faces are built
    for (int level = 0; level < MeshLevelCount; ++level) {
        const int count = level < MeshMedium || withCoarse ? Lists.count[level] : 0;
        const int kept = graphic.Mesh->CubesKept || level == MeshFineTranslucent ? count : 0;
        CacheVoxel* voxels = new CacheVoxel[kept + 1];
        CacheColour* colours = new CacheColour[kept + 1];
        std::memcpy(voxels, Lists.voxels[level], kept * sizeof(CacheVoxel));
        std::memcpy(colours, Lists.colours[level], kept * sizeof(CacheColour));
        voxels[kept] = CacheVoxel{};
        colours[kept] = CacheColour{};
        graphic.Mesh->Voxels[level] = voxels;
        graphic.Mesh->Colours[level] = colours;
        graphic.MeshCount[level] = static_cast<int16_t>(count);
    }
}

void SetCountdown(GraphicBlock& graphic, uint8_t value) {
    graphic.FrameCountdown = static_cast<uint8_t>((graphic.FrameCountdown & 0x80) | (value & 0x7f));
}
void SetDuration(GraphicBlock& graphic, uint8_t value) {
    graphic.FrameDuration = static_cast<uint8_t>((graphic.FrameDuration & FrameLast) | (value & 0x7f));
}

// A still block: no frames, and a frame walk that never moves on.
void MakeStill(GraphicBlock& graphic) {
    SetDuration(graphic, 0);
    SetCountdown(graphic, 0x7f);
}

int Build(Block block, Ship& ship, uint16_t x, uint16_t y, uint16_t z, const Player& snapshot, GraphicBlock& graphic,
          GraphicBlock* firstFrame, int frameNumber);

// Gives the block its next animation frame, or closes the ring.
void BuildFrames(const Block& block, Ship& ship, uint16_t x, uint16_t y, uint16_t z, const Player& snapshot,
                 GraphicBlock& graphic, GraphicBlock* firstFrame, int frameNumber, uint8_t previewAlpha) {
    const ComponentDef& component = ComponentRow(block.Component);
    int offset = component.animationStep;
    const uint8_t duration = component.animationTimerStart & 0x7f;
    if (offset == 0) {
        MakeStill(graphic);
        return;
    }
    if (offset > 0 && frameNumber + 1 >= kMaxAnimationFrames) offset = -1;
    SetCountdown(graphic, duration);
    SetDuration(graphic, duration);
    if (offset < 0) {
        if (firstFrame == nullptr) {
            MakeStill(graphic);
            return;
        }
        graphic.FrameDuration |= FrameLast;
        graphic.NextFrame = firstFrame;
        return;
    }
    GraphicBlock* frame = new (std::nothrow) GraphicBlock{};
    if (frame == nullptr) {
        LogError("Could not allocate animation cache.");
        return;
    }
    graphic.NextFrame = frame;
    SetCountdown(*frame, duration);
    SetDuration(*frame, duration);
    frame->LightCount = graphic.LightCount;
    frame->Lights = graphic.Lights;
    frame->GfxFlags = graphic.GfxFlags & GfxVisibilityMask;
    frame->Damage = graphic.Damage;
    frame->LightId = graphic.LightId;
    frame->StarFaces = graphic.StarFaces;
    frame->SkyFaces = graphic.SkyFaces;
    frame->CacheId = graphic.CacheId;
    frame->PosX = graphic.PosX;
    frame->PosY = graphic.PosY;
    frame->PosZ = graphic.PosZ;
    // A preview's frames are previews too (0: not a preview).
    frame->MeshCount[MeshFineOpaque] = previewAlpha;
    Block next = block;
    next.Component = static_cast<uint16_t>(block.Component + component.animationStep);
    Build(next, ship, x, y, z, snapshot, *frame, firstFrame != nullptr ? firstFrame : &graphic, frameNumber + 1);
    // The block's own record owns the light list and the damage mask; a frame
    // must not keep pointers into them, which change as the block changes.
    frame->LightCount = 0;
    frame->Lights = nullptr;
    frame->Damage = nullptr;
}

int Build(Block block, Ship& ship, uint16_t x, uint16_t y, uint16_t z, const Player& snapshot, GraphicBlock& graphic,
          GraphicBlock* firstFrame, int frameNumber) {
    if (x == 0 || y == 0 || z == 0) return 0;
    CacheBuild build;
    PrepareBuild(block, ship, x, y, z, snapshot, graphic, build);
    graphic.GfxFlags &= static_cast<uint8_t>(~GfxRebuild);
    // Frees the old arrays and the frames of the old ring: a rebuild makes a
    // new ring, and the old frames would otherwise be lost.
    if (firstFrame == nullptr) FreeMeshCaches(graphic);
    for (int& count : Lists.count) count = 0;
    if (Walkable(block, build)) WalkModel(build, Lists);
    if (!build.preview) MergeLevels(build, Lists, graphic.LitColour);
    StoreLists(graphic, !build.preview, !build.preview);
    if (!build.preview) BuildFaces(build, Lists, *graphic.Mesh);
    BuildFrames(block, ship, x, y, z, snapshot, graphic, firstFrame, frameNumber,
                build.preview ? build.previewAlpha : 0);
    return 1;
}

}  // namespace

int BuildBlockCache(Block block, Ship& ship, uint16_t x, uint16_t y, uint16_t z, const Player& snapshot,
                    GraphicBlock& graphic, GraphicBlock* firstFrame) {
    return Build(block, ship, x, y, z, snapshot, graphic, firstFrame, 0);
}

void RebuildShipCaches(Ship& ship, const Player& snapshot) {
    NoteWorldChange();
    ForEachBlock(ship, [&](const TreeIndex& index, Block& block, GraphicBlock* graphic) {
        if (graphic == nullptr) return;
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        // Asked for as a rebuild: a block that still has its caches must not
        // be taken for the preview by its level-0 count.
        graphic->GfxFlags |= GfxRebuild;
        BuildBlockCache(block, ship, x, y, z, snapshot, *graphic, nullptr);
    });
}
