#include "voxel/other_ships.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "core/free_voxels.h"
#include "defs/material.h"
#include "defs/options.h"
#include "player/player.h"
#include "voxel/frustum.h"
#include "voxel/voxel_emit.h"
#include "voxel/voxel_list.h"
#include "world/asteroid.h"
#include "world/graphic_block.h"
#include "world/ship.h"

namespace {

constexpr uint32_t kGrowStep = 16384;
// 15/32 of a block: the (n - 1) / 32 position shift of the voxel emitters for n = 16.
constexpr float kWholeShift = 0.46875f;
constexpr float kWholeSize = 15.875f;

void EmitOtherBlock(VoxelList& list, const Block& block, GraphicBlock& graphic, const Ship& other,
                    const float offset[3]) {
    if (!MakeRoomForOne(list)) return;
    const float qx = graphic.PosX - offset[0];
    const float qy = graphic.PosY - offset[1];
    const float qz = graphic.PosZ - offset[2];
    const MaterialDef& material = MaterialRow(block.Material);
    uint8_t colour[4] = {material.red, material.green, material.blue, material.opacity};
    if (!GeneratedWorld) {
        // A red of 0 means not computed yet. ComputeWholeBlockColour never leaves red at 0, so the
        // colour is worked out once and the shade stays put while the ships move, although corner
        // depends on their offset.
        if (graphic.LitColour[0] == 0) {
            // Shaded by where the block is first seen from the player's ship.
            const uint32_t corner = static_cast<uint32_t>(TruncateToInt(qx * qy * qz));
            ComputeWholeBlockColour(graphic, corner, block, other.ComScruffiness, graphic.LitColour);
        }
        // Only the three colour channels are replaced; alpha stays the material's opacity.
        colour[0] = graphic.LitColour[0];
        colour[1] = graphic.LitColour[1];
        colour[2] = graphic.LitColour[2];
    }
    PutVoxel(list, qx + kWholeShift, qy + kWholeShift, qz + kWholeShift, kWholeSize, colour);
}

void EmitChunk(VoxelList& list, const ChunkSlot& chunk, const Ship& other, const float offset[3]) {
    for (int b = 0; b < TreeFanOut; ++b) {
        const Block& block = chunk.Blocks[b];
        GraphicBlock& graphic = chunk.Graphics[b];
        // A block placed since the ship was loaded has no class yet: show it
        // rather than leave a hole until the next load.
        const Visibility visibility = GetVisibility(graphic);
        if (BlockState(block) == BlockEmpty || (visibility != Visible && visibility != ErrorVisible)) continue;
        EmitOtherBlock(list, block, graphic, other, offset);
    }
}

}  // namespace

int TruncateToInt(float value) {
    // A cast from a float outside the int range is undefined, so both ends are cut off first;
    // 2147483520 is the largest float below 2^31. The negated comparison also catches NaN, which
    // gives 0.
    if (!(value > -2147483520.0f)) return value != value ? 0 : INT32_MIN;
    if (value >= 2147483520.0f) return INT32_MAX;
    return static_cast<int>(value);
}

void EmitOtherShip(VoxelList& list, const Player& snapshot, const Ship& own, Ship& other) {
    if (other.Root == nullptr) return;
    float offset[3];
    float viewer[3];
    for (int c = 0; c < 3; ++c) {
        // With solar positions 50000 and 20000 on an axis the offset is 3: a block at 10 is drawn
        // at 7, and a viewer at 4 is tested as being at 7 in the other ship's frame. Both keep the
        // same distance of 3.
        offset[c] = static_cast<float>(own.SolarLoc[c] - other.SolarLoc[c]) * 0.0001f;
        viewer[c] = offset[c] + snapshot.shipPos[c];
    }
    for (int m = 0; m < TreeFanOut; ++m) {
        const MegaChunkSlot& megaSlot = other.Root[m];
        if (megaSlot.Child == nullptr) continue;
        if (!BoxInFrustum(megaSlot.BaseX, megaSlot.BaseY, megaSlot.BaseZ, megaSlot.BaseX + 1000, megaSlot.BaseY + 1000,
                          megaSlot.BaseZ + 1000, viewer[0], viewer[1], viewer[2])) {
            continue;
        }
        for (const SuperChunkSlot& superSlot : megaSlot.Child->Slots) {
            if (superSlot.Child == nullptr) continue;
            if (!BoxInFrustum(superSlot.BaseX, superSlot.BaseY, superSlot.BaseZ, superSlot.BaseX + 100,
                              superSlot.BaseY + 100, superSlot.BaseZ + 100, viewer[0], viewer[1], viewer[2])) {
                continue;
            }
            for (const ChunkSlot& chunk : superSlot.Child->Slots) {
                if (chunk.Blocks == nullptr || chunk.Graphics == nullptr) continue;
                // Partly and wholly inside are treated alike here; blocks get no frustum test of
                // their own.
                if (BoxFrustumClass(chunk.BaseX, chunk.BaseY, chunk.BaseZ, chunk.BaseX + 10, chunk.BaseY + 10,
                                    chunk.BaseZ + 10, viewer[0], viewer[1], viewer[2]) == 0) {
                    continue;
                }
                EmitChunk(list, chunk, other, offset);
            }
        }
    }
}

void EmitParticles(VoxelList& list) {
    // Held until the last voxel is copied, since the loop reads FreeVoxels directly.
    std::lock_guard<std::mutex> hold(FreeVoxelLock);
    const uint32_t n = std::min<uint32_t>(FreeVoxels.count, FreeVoxels.voxels.size());
    if (n == 0) return;
    if (VoxelCapacity < static_cast<int64_t>(list.producedCount) + 4 * int64_t{n}) {
        // Grows once by enough for all of them: 100 particles take the usual 16384 floats, 5000
        // take 20000.
        GrowProduction(&list, 4 * n <= kGrowStep - 1 ? kGrowStep : 4 * n);
    }
    // May be less than n at the list limit; the particles at the end are then left out.
    const int room = MakeRoom(list, static_cast<int>(n));
    const float fade = GameOptions.explosionFade;
    for (int i = 0; i < room; ++i) {
        const FreeVoxel& v = FreeVoxels.voxels[i];
        uint8_t alpha = 255;
        // With a fade of 4, a life of 3 or more stays at 255 and a life of 2 gives 127.
        if (v.life < 0.75f * fade) alpha = static_cast<uint8_t>(v.life / fade * 255.0f);
        const uint8_t colour[4] = {v.red, v.green, v.blue, alpha};
        PutVoxel(list, v.x, v.y, v.z, kParticleSize, colour);
    }
}
