#include "voxel/voxel_pass.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/free_voxels.h"
#include "core/helpers.h"
#include "core/platform.h"
#include "defs/material.h"
#include "defs/options.h"
#include "player/player.h"
#include "voxel/block_cache.h"
#include "voxel/cache_pool.h"
#include "voxel/detail_control.h"
#include "voxel/face_emit.h"
#include "voxel/frustum.h"
#include "voxel/other_ships.h"
#include "voxel/sight_walk.h"
#include "voxel/tool_overlay.h"
#include "voxel/voxel_emit.h"
#include "voxel/voxel_list.h"
#include "world/ship_list.h"
#include "world/world_changes.h"

GraphicBlock PreviewBlock;
Block PreviewRecord;
PassStats LastPassStats;
OpaqueDrawing PassDrawing = OpaqueDrawing::Faces;
bool JoiningFlatSides = true;
double RebuildSeconds = 0.025;
double IdleWalkSeconds = 1.0;

namespace {

// Adds an entry, growing the array one step ahead of need: with a capacity of 4096, the append at
// count 4095 enlarges it to 8192. If memory runs out the entry is dropped and the old array stays
// in use. Growing can move the array, so no reference to an entry may be kept across a call.
void AppendVisible(VoxelList& list, float distance, GraphicBlock* graphic, const Block* block) {
    if (list.visibleCount + 2 > list.visibleCapacity) {
        const int capacity = list.visibleCapacity + kVisibleStep;
        void* grown = std::realloc(list.visible, sizeof(VisibleEntry) * capacity);
        if (grown == nullptr) return;
        list.visible = static_cast<VisibleEntry*>(grown);
        list.visibleCapacity = capacity;
    }
    list.visible[list.visibleCount++] = VisibleEntry{distance, graphic, block};
}

// The blocks of a Chunk in the frustum; of those in only when it is given.
void CollectChunk(VoxelList& list, const ChunkSlot& chunk, bool wholly, const float viewer[3],
                  const std::bitset<kChunkBlocks>* only = nullptr) {
    for (int b = 0; b < TreeFanOut; ++b) {
        if (only != nullptr && !(*only)[b]) continue;
        const Block& block = chunk.Blocks[b];
        if (BlockState(block) == BlockEmpty) continue;
        GraphicBlock& graphic = chunk.Graphics[b];
        if (GetVisibility(graphic) == NotVisible) continue;
        const float x = graphic.PosX, y = graphic.PosY, z = graphic.PosZ;
        // A Chunk wholly inside the frustum holds no block the test rejects.
        if (!wholly && !BlockInFrustum(PassFrustum, x + 1.0f - viewer[0], y + 1.0f - viewer[1], z - viewer[2])) {
            continue;
        }
        const float dx = viewer[0] - x, dy = viewer[1] - y, dz = viewer[2] - z;
        AppendVisible(list, ApproxSqrt(dx * dx + dy * dy + dz * dz), &graphic, &block);
    }
}

// A block's MeshCache exists exactly while it has caches; testing the
// pointer alone spares the pass a cache miss per block on the far blocks.
bool NeedsRebuild(const GraphicBlock& graphic) {
    return graphic.Mesh == nullptr || (graphic.GfxFlags & GfxRebuild) != 0;
}

// The budget's running state: voxels charged, caches rebuilt, and the next
// entry of the sorted list to handle.
struct Budget {
    VoxelList& list;
    const Player& snapshot;
    Ship& ship;
    // Never reset between stages, so the stage limits are cumulative: with limits of 600, 900 and
    // 1000, the fine stage runs until 600 are charged and the medium stage goes on from there to
    // 900.
    int64_t used = 0;
    int rebuilt = 0;
    // Each stage continues at the entry where the one before it stopped, so every entry is handled
    // exactly once.
    int at = 0;
    int translucentWeight = 1;
};

// The sorted list visits GraphicBlocks all over the tree: ask for them, then
// their cache records, then the start of the level the stage reads, a few
// entries ahead, so that the loads overlap instead of waiting in turn.
void Prefetch(const VoxelList& list, int at, int level) {
    // The distances follow the chain of pointers. Entry 100 has its GraphicBlock requested when at
    // is 84, its MeshCache at 92 and its voxels at 96, so each read of a pointer finds the record
    // that was requested some entries before.
    if (at + 16 < list.visibleCount) {
        const char* graphic = reinterpret_cast<const char*>(list.visible[at + 16].graphic);
        __builtin_prefetch(graphic);
        // The record may reach into another cache line, so its last byte is requested as well.
        __builtin_prefetch(graphic + sizeof(GraphicBlock) - 1);
    }
    if (at + 8 < list.visibleCount) {
        const MeshCache* mesh = list.visible[at + 8].graphic->Mesh;
        if (mesh != nullptr) __builtin_prefetch(mesh);
    }
    if (level >= 0 && at + 4 < list.visibleCount) {
        const MeshCache* mesh = list.visible[at + 4].graphic->Mesh;
        if (mesh != nullptr) {
            const char* voxels = reinterpret_cast<const char*>(mesh->Voxels[level]);
            __builtin_prefetch(voxels);
            __builtin_prefetch(voxels + 64);
            __builtin_prefetch(voxels + 128);
            __builtin_prefetch(mesh->Colours[level]);
        }
    }
}

// Kept between passes so that collecting the due rebuilds allocates only
// when there are more than ever before.
std::vector<CacheJob> RebuildJobs;

// The due caches of the sorted list, nearest first, on the cache builders;
// answers how many were rebuilt.
int RebuildDue(const VoxelList& list, Ship& ship, const Player& snapshot) {
    RebuildJobs.clear();
    for (int i = 0; i < list.visibleCount; ++i) {
        const VisibleEntry& entry = list.visible[i];
        // The preview is left out because AddPlacementPreview has already built its cache in this
        // pass.
        if (entry.graphic != &PreviewBlock && NeedsRebuild(*entry.graphic)) {
            RebuildJobs.push_back(CacheJob{entry.block, entry.graphic});
        }
    }
    // Counted before the list may be cut below. With 50 due and a minimum of 8, due stays 50, so
    // RunChangedBlockPass sees that work is left and walks again next time.
    LastPassStats.due = static_cast<int>(RebuildJobs.size());
    const int minimum = std::min<int>(GameOptions.cachePerFrame, static_cast<int>(RebuildJobs.size()));
    // Without any time to spend, only the minimum is handed to the builders. The list is sorted,
    // so the nearest blocks are the ones kept.
    if (RebuildSeconds <= 0.0) RebuildJobs.resize(static_cast<size_t>(minimum));
    return BuildCaches(RebuildJobs, ship, snapshot, minimum, RebuildSeconds);
}

// The flat sides of this pass, joined at its end; kept between passes so
// that collecting them allocates only when there are more than ever before.
FlatSides HeldSides;

// One opaque level of a block, as faces or as voxels.
bool EmitOpaque(Budget& budget, GraphicBlock* graphic, int level) {
    if (PassDrawing == OpaqueDrawing::Faces) {
        return EmitFaces(graphic, budget.list, level, budget.snapshot.shipPos, JoiningFlatSides ? &HeldSides : nullptr);
    }
    if (level == FaceFine) return EmitFine(graphic, budget.list);
    if (level == FaceMedium) return EmitMedium(graphic, budget.list);
    return EmitCoarse(graphic, budget.list);
}

void WholeBlock(Budget& budget, const VisibleEntry& entry) {
    if (PassDrawing == OpaqueDrawing::Faces) {
        EmitWholeBlockFaces(entry.graphic, budget.list, *entry.block, budget.ship, budget.snapshot.shipPos);
    } else {
        EmitWholeBlock(entry.graphic, budget.list, *entry.block, budget.ship);
    }
    budget.used += 1;
}

// Draws fine voxels until the limit is reached. The limit is tested before an entry and not within
// it, so the last one can overshoot: at 599 of 600, a block of 300 voxels brings the total to 899,
// and the medium stage has only the rest up to its own limit.
void StageFine(Budget& budget, int64_t limit) {
    while (budget.at < budget.list.visibleCount && budget.used < limit) {
        Prefetch(budget.list, budget.at, MeshFineOpaque);
        const VisibleEntry& entry = budget.list.visible[budget.at++];
        if (EmitOpaque(budget, entry.graphic, FaceFine)) {
            // The translucent voxels are paid for here although EmitTranslucent draws them later.
            // A block with 200 opaque and 30 translucent voxels costs 230 at weight 1 and 350 at
            // weight 5.
            budget.used += entry.graphic->MeshCount[MeshFineOpaque] +
                           budget.translucentWeight * entry.graphic->MeshCount[MeshFineTranslucent];
        } else {
            WholeBlock(budget, entry);
        }
    }
}

void StageMedium(Budget& budget, int64_t limit) {
    while (budget.at < budget.list.visibleCount && budget.used < limit) {
        Prefetch(budget.list, budget.at, MeshMedium);
        const VisibleEntry& entry = budget.list.visible[budget.at++];
        GraphicBlock* graphic = entry.graphic;
        // Blocks that are only MaybeVisible go one level lower than their distance would give
        // them, which leaves more of the budget for those known to be seen.
        if (GetVisibility(*graphic) == MaybeVisible) {
            if (EmitOpaque(budget, graphic, FaceCoarse)) budget.used += graphic->MeshCount[MeshCoarse];
            else WholeBlock(budget, entry);
        } else if (EmitOpaque(budget, graphic, FaceMedium)) {
            budget.used += graphic->MeshCount[MeshMedium];
        } else {
            WholeBlock(budget, entry);
        }
    }
}

// Draws the coarse level up to the whole budget. MaybeVisible blocks again go one step lower and
// become whole blocks at a cost of 1.
void StageCoarse(Budget& budget, int64_t limit) {
    while (budget.at < budget.list.visibleCount && budget.used < limit) {
        Prefetch(budget.list, budget.at, MeshCoarse);
        const VisibleEntry& entry = budget.list.visible[budget.at++];
        GraphicBlock* graphic = entry.graphic;
        if (GetVisibility(*graphic) != MaybeVisible && EmitOpaque(budget, graphic, FaceCoarse)) {
            budget.used += graphic->MeshCount[MeshCoarse];
        } else {
            WholeBlock(budget, entry);
        }
    }
}

// Has no limit, so blocks beyond the budget are still drawn, as whole blocks, instead of
// disappearing.
void StageRest(Budget& budget) {
    while (budget.at < budget.list.visibleCount) {
        Prefetch(budget.list, budget.at, -1);
        const VisibleEntry& entry = budget.list.visible[budget.at++];
        WholeBlock(budget, entry);
    }
}

// Kept between passes so that sorting allocates only when the list grows.
std::vector<VisibleEntry> SortScratch;
std::vector<SeenChunk> SeenChunks;

// Copies the bits of the float unchanged. For values that are not negative they order like the
// numbers: 1.0 is 0x3f800000 and 2.0 is 0x40000000.
uint32_t DistanceBits(const VisibleEntry& entry) {
    uint32_t bits;
    std::memcpy(&bits, &entry.distance, sizeof(bits));
    return bits;
}

}  // namespace

void SortVisibleList(VoxelList& list) {
    // Distances are never negative, so their bit patterns sort as the values
    // do: a radix sort, four passes of eight bits.
    const int n = list.visibleCount;
    if (n < 2) return;
    if (SortScratch.size() < static_cast<size_t>(n)) SortScratch.resize(n);
    // Counts are stored one place up, so that the running sum turns them into start positions. For
    // the byte values 0, 0, 0, 2, 2, start[1] is 3 and start[3] is 2; after summing, value 0
    // starts at 0 and value 2 at 3. All four tables can be filled in one walk because the counts
    // do not depend on the order of the entries.
    int counts[4][257] = {};
    for (int i = 0; i < n; ++i) {
        const uint32_t bits = DistanceBits(list.visible[i]);
        for (int pass = 0; pass < 4; ++pass) ++counts[pass][((bits >> (8 * pass)) & 0xff) + 1];
    }
    VisibleEntry* from = list.visible;
    VisibleEntry* to = SortScratch.data();
    for (int pass = 0; pass < 4; ++pass) {
        int* start = counts[pass];
        // If all entries share this byte, the pass would only copy them in the same order. The
        // test has to come before the running sum, which always leaves n in the last place.
        if (std::find(start + 1, start + 257, n) != start + 257) continue;  // one shared byte
        for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
        // Walking forward keeps entries with equal bytes in their previous order. The later passes
        // depend on this, or they would undo the work of the earlier ones.
        for (int i = 0; i < n; ++i) to[start[(DistanceBits(from[i]) >> (8 * pass)) & 0xff]++] = from[i];
        std::swap(from, to);
    }
    // After an odd number of passes that moved entries, the result lies in the scratch vector. It
    // is copied back instead of swapping pointers because list.visible must remain a block that
    // realloc can grow.
    if (from != list.visible) std::memcpy(list.visible, from, sizeof(VisibleEntry) * n);
}

namespace {

// Everything a pass reads, as bytes, from the last walk and from now.
std::vector<unsigned char> WalkInputs;
std::vector<unsigned char> NowInputs;
// Starts false, so the first call always walks.
bool LastWalkFinal = false;
double LastWalkTime = 0.0;

// Compares by representation, padding included: a stray difference costs one extra walk, but equal
// bytes mean equal values. Pointers count by address only, so a change in what they point to has
// to show in WorldChanges.
template <typename T>
void AppendBytes(std::vector<unsigned char>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The ship records hold the positions and velocities that place the other
// ships, the options and the detail scale the budget, the player record the
// camera, the aim and the preview.
void GatherInputs(std::vector<unsigned char>& out, const Player& snapshot) {
    out.clear();
    AppendBytes(out, WorldChanges.load());
    AppendBytes(out, snapshot);
    AppendBytes(out, GameOptions);
    AppendBytes(out, DetailScale.load());
    AppendBytes(out, PassDrawing);
    AppendBytes(out, SightWalking);
    AppendBytes(out, JoiningFlatSides);
    AppendBytes(out, RebuildSeconds);
    AppendBytes(out, VoxelListLimit.load());
    AppendBytes(out, WorldShips.Count);
    for (int s = 0; s < WorldShips.Count; ++s) AppendBytes(out, WorldShips.Ships[s]);
    AppendToolOverlayBytes(out, snapshot);
}

// Loose voxels are not part of GatherInputs, so while any exist RunChangedBlockPass has to walk
// every time.
bool FreeVoxelsLive() {
    std::lock_guard<std::mutex> hold(FreeVoxelLock);
    return FreeVoxels.count != 0;
}

}  // namespace

void BuildVisibleList(VoxelList& list, const Player& snapshot, const Ship* ship) {
    list.visibleCount = 0;
    if (list.visibleCapacity < kVisibleStep) {
        void* grown = std::realloc(list.visible, sizeof(VisibleEntry) * kVisibleStep);
        if (grown == nullptr) return;
        list.visible = static_cast<VisibleEntry*>(grown);
        list.visibleCapacity = kVisibleStep;
    }
    if (ship == nullptr || ship->Root == nullptr) return;
    const float* v = snapshot.shipPos;
    if (WalkSight(*ship, v, SeenChunks)) {
        for (const SeenChunk& seen : SeenChunks) CollectChunk(list, *seen.chunk, seen.wholly, v, &seen.blocks);
        return;
    }
    for (int m = 0; m < TreeFanOut; ++m) {
        const MegaChunkSlot& megaSlot = ship->Root[m];
        if (megaSlot.Child == nullptr) continue;
        if (!BoxInFrustum(megaSlot.BaseX, megaSlot.BaseY, megaSlot.BaseZ, megaSlot.BaseX + 1000, megaSlot.BaseY + 1000,
                          megaSlot.BaseZ + 1000, v[0], v[1], v[2])) {
            continue;
        }
        for (const SuperChunkSlot& superSlot : megaSlot.Child->Slots) {
            if (superSlot.Child == nullptr) continue;
            if (!BoxInFrustum(superSlot.BaseX, superSlot.BaseY, superSlot.BaseZ, superSlot.BaseX + 100,
                              superSlot.BaseY + 100, superSlot.BaseZ + 100, v[0], v[1], v[2])) {
                continue;
            }
            for (const ChunkSlot& chunk : superSlot.Child->Slots) {
                if (chunk.Blocks == nullptr) continue;
                const int inside = BoxFrustumClass(chunk.BaseX, chunk.BaseY, chunk.BaseZ, chunk.BaseX + 10,
                                                   chunk.BaseY + 10, chunk.BaseZ + 10, v[0], v[1], v[2]);
                if (inside == 0 || chunk.Graphics == nullptr) continue;
                CollectChunk(list, chunk, inside == 2, v);
            }
        }
    }
}

void AddPlacementPreview(const Player& snapshot, Ship& ship, VoxelList& list) {
    if (snapshot.aimFlags[0] & PreviewSuppressedBit) return;
    const uint16_t* aim = snapshot.aimCell;
    if (TruncateToInt(snapshot.shipPos[0]) == aim[0] && TruncateToInt(snapshot.shipPos[1]) == aim[1] &&
        TruncateToInt(snapshot.shipPos[2]) == aim[2]) {
        return;
    }
    const int toolMode = snapshot.modeFlags & ToolModeMask;
    // With a build block of fixed facing and tool mode 0 or 2, the preview shows that block in the
    // place cell. Otherwise it shows the aim marker in the aimed cell.
    const bool build = BlockFacing(snapshot.buildBlock) != FacingAutomatic && (toolMode == 0 || toolMode == 2);
    const uint16_t* cell = build ? snapshot.placeCell : aim;
    PreviewRecord = build ? snapshot.buildBlock : snapshot.aimMarker;
    PreviewBlock.PosX = static_cast<int16_t>(cell[0]);
    PreviewBlock.PosY = static_cast<int16_t>(cell[1]);
    PreviewBlock.PosZ = static_cast<int16_t>(cell[2]);
    PreviewBlock.GfxFlags &= static_cast<uint8_t>(~GfxRebuild);
    // This slot holds an alpha here and not a number of voxels; it is set before the cache is
    // built.
    PreviewBlock.MeshCount[MeshFineOpaque] = build ? kBuildPreviewAlpha : kMarkerPreviewAlpha;
    // A cell that cannot be cached (no place cell, or coordinate 0) would
    // show the last preview's voxels at the wrong place: show nothing.
    if (BuildBlockCache(PreviewRecord, ship, cell[0], cell[1], cell[2], snapshot, PreviewBlock, nullptr) == 0) {
        return;
    }
    // Distance 0 sorts the preview ahead of all entries farther away, so it is among the first to
    // be given fine voxels.
    AppendVisible(list, 0.0f, &PreviewBlock, &PreviewRecord);
}

int EmitOwnShip(VoxelList& list, const Player& snapshot, Ship& ship) {
    const int n = list.visibleCount;
    if (n == 0) return 0;
    SortVisibleList(list);
    // A negative budget means nothing to spend, never "unlimited".
    const double scaled = static_cast<double>(GameOptions.maxVoxels.load()) * DetailScale.load();
    const double budgetValue = scaled - 0.5 * n - list.otherVoxelCount;
    const int64_t b = std::max<int64_t>(0, static_cast<int64_t>(budgetValue));
    const bool levelOfDetail = GameOptions.levelOfDetail != 0;
    const int64_t high = levelOfDetail ? static_cast<int64_t>(b * 0.6) : b;
    const int64_t medium = levelOfDetail ? static_cast<int64_t>(b * 0.9) : 0;
    Budget budget{list, snapshot, ship};
    budget.rebuilt = RebuildDue(list, ship, snapshot);
    budget.translucentWeight = GameOptions.highQualityTransparency ? 5 : 1;
    StageFine(budget, high);
    const int fullResolution = budget.at;
    StageMedium(budget, medium);
    StageCoarse(budget, b);
    StageRest(budget);
    EmitFlatSides(HeldSides, list);
    LastPassStats.rebuilt = budget.rebuilt;
    BulkCacheBuilding = budget.rebuilt >= kBulkCacheBuild;
    return fullResolution;
}

void EmitTranslucent(VoxelList& list, const Player& snapshot, int n) {
    const bool highQuality = GameOptions.highQualityTransparency != 0;
    // Built from the viewer's cell, so it stays the same while the viewer moves within one cell:
    // cell 10, 2, 3 gives 10 + 2 * 125 * 3 = 760. Unsigned arithmetic lets large products wrap.
    const uint32_t seed = static_cast<uint32_t>(TruncateToInt(snapshot.shipPos[0])) +
                          static_cast<uint32_t>(TruncateToInt(snapshot.shipPos[1])) * 125u *
                              static_cast<uint32_t>(TruncateToInt(snapshot.shipPos[2]));
    for (int i = 0; i < n && i < list.visibleCount; ++i) {
        const VisibleEntry& entry = list.visible[i];
        GraphicBlock* graphic = entry.graphic;
        if (!highQuality) {
            EmitFineTranslucent(graphic, list);
            continue;
        }
        if (graphic->Mesh == nullptr || graphic->Mesh->Voxels[MeshFineTranslucent] == nullptr) continue;
        const uint8_t opacity = MaterialRow(entry.block->Material).opacity;
        // Opacity 255 and values below 100 are drawn sorted, those from 100 to 254 as sparkle: 60
        // is sorted, 180 sparkles.
        if (opacity == 255 || opacity < 100) {
            EmitTranslucentSorted(graphic, list, snapshot.shipPos);
        } else {
            EmitTranslucentSparkle(graphic, list, snapshot.shipPos, static_cast<uint32_t>(i) * seed);
        }
    }
}

void RunBlockPass(VoxelList& list, const Player& snapshot) {
    ResizeProduction(&list);
    list.producedCount = 0;
    list.producedFaces.Clear();
    LastPassStats = PassStats{};
    FramesCounted = false;
    ComputeFrustumPlanes(snapshot);
    Ship* own = snapshot.shipIndex < WorldShips.Count ? &WorldShips.Ships[snapshot.shipIndex] : nullptr;
    BuildVisibleList(list, snapshot, own);
    if (own != nullptr) AddPlacementPreview(snapshot, *own, list);
    LastPassStats.visible = list.visibleCount;
    const int n = own != nullptr ? EmitOwnShip(list, snapshot, *own) : 0;
    LastPassStats.fullResolution = n;
    const int32_t ownCount = list.producedCount;
    list.producedOpaqueCount = ownCount;
    for (int s = 0; own != nullptr && s < WorldShips.Count; ++s) {
        if (s != snapshot.shipIndex) EmitOtherShip(list, snapshot, *own, WorldShips.Ships[s]);
    }
    EmitParticles(list);
    EmitToolOverlay(list, snapshot);
    list.otherVoxelCount = (list.producedCount - ownCount) / 4;
    EmitTranslucent(list, snapshot, n);
    FinishStreamedWrites();
    LastPassStats.animated = FramesCounted;
    PublishVoxelList(&list);
}

bool RunChangedBlockPass(VoxelList& list, const Player& snapshot) {
    GatherInputs(NowInputs, snapshot);
    const double now = PlatformSeconds();
    // The time limit forces a walk even when all else is equal: after a walk at 10.0 seconds, a
    // call at 10.9 is skipped and one at 11.0 walks.
    if (LastWalkFinal && NowInputs == WalkInputs && !FreeVoxelsLive() && now - LastWalkTime < IdleWalkSeconds) {
        return false;
    }
    RunBlockPass(list, snapshot);
    LastWalkFinal = LastPassStats.rebuilt >= LastPassStats.due && !LastPassStats.animated;
    // Keeps the inputs gathered before the walk, so a change noted while it ran shows up as a
    // difference at the next call. Swapping reuses the storage of both vectors.
    std::swap(NowInputs, WalkInputs);
    LastWalkTime = now;
    return true;
}
