#include "voxel/voxel_emit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUARNEL_STREAM_STORES 1
#endif

#include "core/helpers.h"
#include "defs/material.h"
#include "defs/options.h"
#include "voxel/star_shade.h"
#include "voxel/voxel_list.h"
#include "world/block.h"
#include "world/graphic_block.h"
#include "world/ship.h"

namespace {

// Capacity grows in steps of this many floats.
constexpr uint32_t kGrowStep = 16384;
// A ring longer than this is broken; the walk stops rather than loop.
constexpr int kWalkGuard = 256;

// Position shift (n - 1) / 32 and size of each entry kind.
constexpr float kFineShift = 0.0f;
constexpr float kMediumShift = 0.03125f;
constexpr float kCoarseShift = 0.09375f;
constexpr float kWholeShift = 0.46875f;
constexpr float kWholeSize = 15.875f;

// Signed 5-bit offset (low bits of a cache byte) in blocks.
struct OffsetTable {
    float value[32];
    constexpr OffsetTable() : value{} {
        for (int i = 0; i < 32; ++i) value[i] = static_cast<float>(((i ^ 16) - 16)) / 16.0f;
    }
};
constexpr OffsetTable kOffset;

inline int SignedOffset(int8_t stored) { return ((stored & 31) ^ 16) - 16; }

bool HasLevel(const GraphicBlock& graphic, int level) {
    return graphic.Mesh != nullptr && graphic.Mesh->Voxels[level] != nullptr;
}

void SetCountdown(GraphicBlock& graphic, int value) {
    graphic.FrameCountdown = static_cast<uint8_t>((graphic.FrameCountdown & 0x80) | (value & 0x7f));
}

// After wrapping past the last frame: every frame from first to the next
// last frame starts its countdown again.
void ReloadCountdowns(GraphicBlock* first) {
    GraphicBlock* frame = first;
    for (int guard = 0; frame != nullptr && guard < kWalkGuard; ++guard) {
        SetCountdown(*frame, frame->FrameDuration & 0x7f);
        if (frame->FrameDuration & FrameLast) return;
        frame = frame->NextFrame;
    }
}

// Where the list must end: the GPU limit or the arrays' length.
int64_t ListEnd() { return std::min<int64_t>(VoxelListFloatLimit(), VoxelCapacity.load()); }

// How far ahead, in voxels, the position loop asks for cache records.
constexpr int kVoxelsAhead = 128;

// Positions of n cached voxels: the frame's corner plus shift plus offset.
void WriteLocations(float* out, const CacheVoxel* voxels, int n, const float corner[3], float size) {
#ifdef QUARNEL_STREAM_STORES
    // The list is read next by the upload on another thread, not by this one:
    // streaming stores write it without first reading every line into the cache.
    if ((reinterpret_cast<uintptr_t>(out) & 15) == 0) {
        // The offsets come from the X, Y, Z bytes in the vector unit, the
        // table's sign extension done in all lanes at once; the size lane is
        // masked to an offset of 0.
        const __m128 base = _mm_set_ps(size, corner[2], corner[1], corner[0]);
        const __m128i low5 = _mm_set_epi32(0, 31, 31, 31);
        const __m128i sign = _mm_set_epi32(0, 16, 16, 16);
        const __m128 sixteenth = _mm_set1_ps(1.0f / 16.0f);
        const __m128i zero = _mm_setzero_si128();
        for (int i = 0; i < n; ++i) {
            // A warm pass finds few cache records still in the CPU cache, and
            // the hardware prefetcher starts late on each block: ask early.
            if ((i & 7) == 0) __builtin_prefetch(voxels + i + kVoxelsAhead);
            int32_t xyz;
            std::memcpy(&xyz, &voxels[i], sizeof(xyz));
            __m128i lanes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(xyz), zero);
            lanes = _mm_and_si128(_mm_unpacklo_epi16(lanes, zero), low5);
            lanes = _mm_sub_epi32(_mm_xor_si128(lanes, sign), sign);
            const __m128 offset = _mm_mul_ps(_mm_cvtepi32_ps(lanes), sixteenth);
            _mm_stream_ps(out + 4 * i, _mm_add_ps(base, offset));
        }
        return;
    }
#endif
    for (int i = 0; i < n; ++i) {
        out[4 * i] = corner[0] + kOffset.value[voxels[i].X & 31];
        out[4 * i + 1] = corner[1] + kOffset.value[voxels[i].Y & 31];
        out[4 * i + 2] = corner[2] + kOffset.value[voxels[i].Z & 31];
        out[4 * i + 3] = size;
    }
}

#ifdef QUARNEL_STREAM_STORES
void StreamColour(uint8_t* out, const CacheColour* colours, int i) {
    int32_t rgba;
    std::memcpy(&rgba, &colours[i], sizeof(rgba));
    _mm_stream_si32(reinterpret_cast<int*>(out + 4 * i), rgba);
}
#endif

// Colours of n cached voxels, streamed like the positions (plain stores
// would first read each line of the list): four bytes at a time up to a
// 16-byte boundary, then sixteen.
void WriteColours(uint8_t* out, const CacheColour* colours, int n) {
#ifdef QUARNEL_STREAM_STORES
    if ((reinterpret_cast<uintptr_t>(out) & 3) == 0) {
        int i = 0;
        for (; i < n && (reinterpret_cast<uintptr_t>(out + 4 * i) & 15) != 0; ++i) {
            StreamColour(out, colours, i);
        }
        for (; i + 4 <= n; i += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i));
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * i), four);
        }
        for (; i < n; ++i) StreamColour(out, colours, i);
        return;
    }
#endif
    std::memcpy(out, colours, static_cast<size_t>(n) * sizeof(CacheColour));
}

bool EmitLevel(GraphicBlock* graphic, VoxelList& list, int level, float shift, float size) {
    GraphicBlock* frame = WalkFrames(graphic, level);
    if (frame == nullptr) return false;
    // A cache kept as faces alone has no cubes to copy.
    if (!frame->Mesh->CubesKept && level != MeshFineTranslucent) return true;
    const int n = MakeRoom(list, frame->MeshCount[level]);
    const float corner[3] = {frame->PosX + shift, frame->PosY + shift, frame->PosZ + shift};
    WriteLocations(list.producedFloats + list.producedCount, frame->Mesh->Voxels[level], n, corner, size);
    WriteColours(list.producedBytes + list.producedCount, frame->Mesh->Colours[level], n);
    list.producedCount += 4 * n;
    return true;
}

// Sort keys of the translucent sorters: the distance's bits (a non-negative
// float orders as its bit pattern) above the voxel's index. Kept between
// calls so that sorting allocates only when a block has more voxels than
// any before.
std::vector<uint64_t> SortKeys;

void SortByDistance(const GraphicBlock& frame, const float viewer[3], int count) {
    if (SortKeys.size() < static_cast<size_t>(count)) SortKeys.resize(count);
    const CacheVoxel* voxels = frame.Mesh->Voxels[MeshFineTranslucent];
    for (int i = 0; i < count; ++i) {
        const float d = std::abs(viewer[0] - frame.PosX - kOffset.value[voxels[i].X & 31]) +
                        std::abs(viewer[1] - frame.PosY - kOffset.value[voxels[i].Y & 31]) +
                        std::abs(viewer[2] - frame.PosZ - kOffset.value[voxels[i].Z & 31]);
        uint32_t bits;
        std::memcpy(&bits, &d, sizeof(bits));
        SortKeys[i] = (static_cast<uint64_t>(bits) << 32) | static_cast<uint32_t>(i);
    }
    std::sort(SortKeys.begin(), SortKeys.begin() + count);
}

uint8_t Sparkled(uint8_t c, float k) {
    const float value = c + (HashUnit(c) * 0.29411763f + k) * c;
    return static_cast<uint8_t>(std::min(255.0f, value));
}

// Both translucent sorters; with sparkle, a few voxels glint.
bool EmitSorted(GraphicBlock* graphic, VoxelList& list, const float viewer[3], bool sparkle, uint32_t seed) {
    GraphicBlock* frame = WalkFrames(graphic, MeshFineTranslucent);
    if (frame == nullptr) return false;
    const int n = MakeRoom(list, frame->MeshCount[MeshFineTranslucent]);
    if (n == 0) return true;
    SortByDistance(*frame, viewer, frame->MeshCount[MeshFineTranslucent]);
    const CacheVoxel* voxels = frame->Mesh->Voxels[MeshFineTranslucent];
    const CacheColour* colours = frame->Mesh->Colours[MeshFineTranslucent];
    for (int i = 0; i < n; ++i) {
        const uint32_t at = static_cast<uint32_t>(SortKeys[i]);
        const CacheVoxel& v = voxels[at];
        CacheColour c = colours[at];
        if (sparkle) {
            const uint32_t ox = SignedOffset(v.X), oy = SignedOffset(v.Y), oz = SignedOffset(v.Z);
            const float h = HashUnit(ox + oy * oz + seed * c.R);
            if (h < 0.04f) {
                const float k = 50.0f * h;
                c = CacheColour{Sparkled(c.R, k), Sparkled(c.G, k), Sparkled(c.B, k), c.A};
            }
        }
        const uint8_t bytes[4] = {c.R, c.G, c.B, c.A};
        PutVoxel(list, frame->PosX + kOffset.value[v.X & 31], frame->PosY + kOffset.value[v.Y & 31],
                 frame->PosZ + kOffset.value[v.Z & 31], 1.0f, bytes);
    }
    return true;
}

}  // namespace

bool FramesCounted = false;

GraphicBlock* WalkFrames(GraphicBlock* graphic, int level) {
    GraphicBlock* frame = graphic;
    for (int guard = 0; frame != nullptr && guard < kWalkGuard; ++guard) {
        if (level >= 0 && !HasLevel(*frame, level)) return nullptr;
        const int duration = ((frame->FrameDuration & 0x7f) ^ 64) - 64;  // signed 7 bits
        const int countdown = frame->FrameCountdown & 0x7f;
        if (duration <= 0) return frame;
        FramesCounted = true;
        if (countdown != 0) {
            SetCountdown(*frame, countdown - 1);
            return frame;
        }
        if (frame->NextFrame == nullptr) return frame;
        GraphicBlock* left = frame;
        frame = frame->NextFrame;
        if (left->FrameDuration & FrameLast) ReloadCountdowns(frame);
    }
    return frame;
}

int MakeRoom(VoxelList& list, int count) {
    if (count <= 0) return 0;
    while (VoxelCapacity < static_cast<int64_t>(list.producedCount) + 4 * count) {
        const uint32_t before = VoxelCapacity;
        GrowProduction(&list, kGrowStep);
        if (VoxelCapacity == before) break;
    }
    const int64_t room = (ListEnd() - list.producedCount) / 4;
    return static_cast<int>(std::clamp<int64_t>(room, 0, count));
}

bool MakeRoomForOne(VoxelList& list) {
    if (VoxelCapacity < static_cast<int64_t>(list.producedCount) + kGrowStep) {
        GrowProduction(&list, kGrowStep);
    }
    return list.producedCount + 4 <= ListEnd();
}

void FinishStreamedWrites() {
#ifdef QUARNEL_STREAM_STORES
    _mm_sfence();
#endif
}

void PutVoxel(VoxelList& list, float x, float y, float z, float size, const uint8_t colour[4]) {
    float* out = list.producedFloats + list.producedCount;
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = size;
    std::memcpy(list.producedBytes + list.producedCount, colour, 4);
    list.producedCount += 4;
}

bool EmitFine(GraphicBlock* graphic, VoxelList& list) {
    return EmitLevel(graphic, list, MeshFineOpaque, kFineShift, 1.0f);
}
bool EmitFineTranslucent(GraphicBlock* graphic, VoxelList& list) {
    return EmitLevel(graphic, list, MeshFineTranslucent, kFineShift, 1.0f);
}
bool EmitMedium(GraphicBlock* graphic, VoxelList& list) {
    return EmitLevel(graphic, list, MeshMedium, kMediumShift, 2.0f);
}
bool EmitCoarse(GraphicBlock* graphic, VoxelList& list) {
    return EmitLevel(graphic, list, MeshCoarse, kCoarseShift, 4.0f);
}

bool EmitTranslucentSorted(GraphicBlock* graphic, VoxelList& list, const float viewer[3]) {
    return EmitSorted(graphic, list, viewer, false, 0);
}
bool EmitTranslucentSparkle(GraphicBlock* graphic, VoxelList& list, const float viewer[3], uint32_t seed) {
    return EmitSorted(graphic, list, viewer, true, seed);
}

void ComputeWholeBlockColour(const GraphicBlock& lights, uint32_t hashCorner, const Block& block, float comScruffiness,
                             uint8_t colour[3]) {
    float sum[3] = {1.0f, 1.0f, 1.0f};
    const int count = lights.Lights != nullptr ? lights.LightCount : 0;
    for (int l = 0; l < count; ++l) {
        const LightEntry& e = lights.Lights[l];
        const float d = ApproxSqrt(static_cast<float>(e.Dx * e.Dx + e.Dy * e.Dy + e.Dz * e.Dz));
        if (d > 16.0f) continue;
        const float fade = d > 1.0f ? 1.0f - d / 16.0f : 1.0f;
        sum[0] += fade * e.R;
        sum[1] += fade * e.G;
        sum[2] += fade * e.B;
    }
    const float t = std::max(0.0f, 1.0f - HashUnit(hashCorner) * comScruffiness * 2.5f);
    const MaterialDef& material = MaterialRow(block.Material);
    const uint8_t channel[3] = {material.red, material.green, material.blue};
    const StarShade star = StarShadeOf(lights);
    for (int c = 0; c < 3; ++c) {
        const float light = AddStarLight(sum[c] > 255.0f ? 1.0f : sum[c] * 0.003921569f, star.cube[c]);
        colour[c] = static_cast<uint8_t>(t * channel[c] * light);
    }
    if (colour[0] == 0) colour[0] = 1;
}

GraphicBlock* WholeBlockFrame(GraphicBlock* graphic, const Block& block, const Ship& ship) {
    GraphicBlock* frame = WalkFrames(graphic, -1);
    if (frame == nullptr) frame = graphic;
    if (frame->LitColour[0] == 0) {
        // Frames keep no light list: the block's own record holds it.
        const uint32_t corner = static_cast<uint32_t>(frame->PosX) * static_cast<uint32_t>(frame->PosY) *
                                static_cast<uint32_t>(frame->PosZ);
        ComputeWholeBlockColour(*graphic, corner, block, ship.ComScruffiness, frame->LitColour);
    }
    return frame;
}

bool EmitWholeBlock(GraphicBlock* graphic, VoxelList& list, const Block& block, const Ship& ship) {
    if (graphic == nullptr) return false;
    const GraphicBlock* frame = WholeBlockFrame(graphic, block, ship);
    if (!MakeRoomForOne(list)) return true;
    const uint8_t colour[4] = {frame->LitColour[0], frame->LitColour[1], frame->LitColour[2], 255};
    PutVoxel(list, frame->PosX + kWholeShift, frame->PosY + kWholeShift, frame->PosZ + kWholeShift, kWholeSize, colour);
    return true;
}
