// Light batches: changed cells are noted while a batch is open and relit
// together at its end, so a tool step of many blocks casts each light once
// instead of once per block. The end works Chunk by Chunk: the lights in
// Chunks near a changed one are cast afresh, after one pass over their reach
// has cleared every entry they gave. Lighting a whole ship is one such end,
// with every light source for a changed cell.
#include "world/light_batch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/error_log.h"
#include "core/locks.h"
#include "core/platform.h"
#include "defs/options.h"
#include "world/block.h"
#include "world/block_tree.h"
#include "world/graphic_block.h"
#include "world/light_list.h"
#include "world/light_reach.h"
#include "world/lighting.h"
#include "world/ship.h"
#include "world/star_light.h"

namespace {

struct ChangedCell {
    Ship* ship;
    int x, y, z;
};

// Both guarded by WorldLock.
int batchDepth = 0;
std::vector<ChangedCell> changedCells;

// A light reaches 16 cells: the Chunks within two of its own.
constexpr int kChunkReach = 2;
constexpr int kChunksPerAxis = ShipSpan / 10;

// A Chunk's coordinates (in Chunk units, that is coordinate / 10) packed in
// one number, or -1 outside the ship.
int ChunkKey(const int c[3]) {
    for (int a = 0; a < 3; ++a)
        if (c[a] < 0 || c[a] >= kChunksPerAxis) return -1;
    return c[0] + kChunksPerAxis * (c[1] + kChunksPerAxis * c[2]);
}

void ChunkOfKey(int key, int c[3]) {
    c[0] = key % kChunksPerAxis;
    c[1] = key / kChunksPerAxis % kChunksPerAxis;
    c[2] = key / (kChunksPerAxis * kChunksPerAxis);
}

// A mark per Chunk, by key: 1 near a changed Chunk (its lights are cast
// again), 2 within their reach (their entries are cleared). A map, not a box:
// the lights of a loaded ship may lie at both ends of the ship's space.
struct ChunkGrid {
    std::unordered_map<int, uint8_t> marks;

    uint8_t MarkAt(int x, int y, int z) const {
        const int c[3] = {x / 10, y / 10, z / 10};
        const auto found = x < 0 || y < 0 || z < 0 ? marks.end() : marks.find(ChunkKey(c));
        return found == marks.end() ? 0 : found->second;
    }
    // Marks every Chunk within reach of a marked one with at most mark.
    void Spread(const std::vector<int>& from, uint8_t mark, std::vector<int>& reached) {
        for (int key : from) {
            int c[3], n[3];
            ChunkOfKey(key, c);
            for (n[2] = c[2] - kChunkReach; n[2] <= c[2] + kChunkReach; ++n[2])
                for (n[1] = c[1] - kChunkReach; n[1] <= c[1] + kChunkReach; ++n[1])
                    for (n[0] = c[0] - kChunkReach; n[0] <= c[0] + kChunkReach; ++n[0]) {
                        const int k = ChunkKey(n);
                        if (k < 0) continue;
                        const auto [entry, added] = marks.try_emplace(k, mark);
                        if (!added && entry->second <= mark) continue;
                        entry->second = mark;
                        reached.push_back(k);
                    }
        }
    }
};

// The grid around the changed Chunks, with the near and the cleared marks.
ChunkGrid GridAround(const std::vector<ChangedCell>& cells, const Ship& ship, std::vector<int>& near,
                     std::vector<int>& cleared) {
    ChunkGrid grid;
    std::vector<int> changed;
    for (const ChangedCell& cell : cells) {
        const int c[3] = {cell.x / 10, cell.y / 10, cell.z / 10};
        const int key = cell.ship == &ship ? ChunkKey(c) : -1;
        if (key >= 0 && grid.marks.try_emplace(key, 1).second) changed.push_back(key);
    }
    near = changed;
    grid.Spread(changed, 1, near);
    cleared = near;
    grid.Spread(near, 2, cleared);
    return grid;
}

// Calls visit(x, y, z, chunk, b) for every non-empty block of the present
// Chunks among the keys.
template <typename Visit>
void ForEachBlockIn(const Ship& ship, const std::vector<int>& keys, Visit visit) {
    for (int key : keys) {
        int c[3];
        ChunkOfKey(key, c);
        const int cx = c[0] * 10, cy = c[1] * 10, cz = c[2] * 10;
        TreePath path;
        if (LocateInTree(ship, SplitCoordinate(cx, cy, cz), path) < LookupEmpty || path.Chunk->Graphics == nullptr)
            continue;
        for (int b = 0; b < TreeFanOut; ++b)
            if (BlockState(path.Chunk->Blocks[b]) != BlockEmpty)
                visit(cx + b % 10, cy + b / 10 % 10, cz + b / 100, *path.Chunk, b);
    }
}

// Removes from a list every entry whose source lies in a Chunk marked near.
void ClearNearEntries(const ChunkGrid& grid, GraphicBlock& graphic, int x, int y, int z) {
    for (int e = 0; graphic.Lights != nullptr && e < graphic.LightCount;) {
        const LightEntry entry = graphic.Lights[e];
        if (grid.MarkAt(x + entry.Dx, y + entry.Dy, z + entry.Dz) == 1) {
            SettleListEntry(graphic, entry, false);
        } else {
            ++e;
        }
    }
}

struct LightSpot {
    int pos[3];
    uint8_t colour[3];
};

// With shadows the lights look for their blocks on several threads (that
// only reads the ship), then add their entries one light after the other,
// in the order a single thread would.
// Calls work(i) for i from 0 below count, on up to eight threads (half the
// processors) when there is enough of it; each work item must touch only
// what no other one does.
template <typename Work>
void RunSpread(size_t count, Work work) {
    const unsigned threads = std::clamp(PlatformProcessorCount() / 2, 1u, 8u);
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && count > 16; ++t) helpers.emplace_back(run);
    run();
    for (std::thread& helper : helpers) helper.join();
}

void CastShadowedLights(Ship& ship, const std::vector<LightSpot>& lights) {
    constexpr size_t kRound = 256;
    std::vector<std::vector<LightReceiver>> found(kRound);
    for (size_t first = 0; first < lights.size(); first += kRound) {
        const size_t count = std::min(kRound, lights.size() - first);
        RunSpread(count, [&](size_t i) {
            found[i].clear();
            FindShadowedReceivers(ship, lights[first + i].pos, lights[first + i].colour, found[i]);
        });
        for (size_t i = 0; i < count; ++i)
            for (const LightReceiver& receiver : found[i]) AddListEntry(*receiver.graphic, receiver.entry);
    }
}

// The twelve nearest of the entries offered to one block; among equally
// near ones the first offered stays.
struct NearestEntries {
    LightEntry entries[MaxLightEntries];
    int distance[MaxLightEntries];
    int count = 0;
    int farthest = 0;

    // Offers at this squared distance or farther are refused.
    int Bound() const { return count < MaxLightEntries ? 256 : std::min(256, distance[farthest]); }

    void Offer(const LightEntry& entry) {
        const int d = entry.Dx * entry.Dx + entry.Dy * entry.Dy + entry.Dz * entry.Dz;
        if (count == MaxLightEntries && d >= distance[farthest]) return;
        const int slot = count < MaxLightEntries ? count++ : farthest;
        entries[slot] = entry;
        distance[slot] = d;
        farthest = 0;
        for (int e = 1; e < count; ++e)
            if (distance[e] >= distance[farthest]) farthest = e;
    }
};

// Squared distance from a cell to the nearest cell of the Chunk at c (in
// Chunk units).
int BoxDistance(const int p[3], const int c[3]) {
    int sum = 0;
    for (int a = 0; a < 3; ++a) {
        const int lo = c[a] * 10, hi = lo + 9;
        const int d = p[a] < lo ? lo - p[a] : p[a] > hi ? p[a] - hi : 0;
        sum += d * d;
    }
    return sum;
}

// The lights of each Chunk, by key, as indices into the lights.
using LightsByChunk = std::unordered_map<int, std::vector<int>>;

// The lights that may reach a Chunk (c in Chunk units), nearest to its
// middle first: the twelve nearest of a block are then found early and most
// of the rest refused at once.
std::vector<const LightSpot*> LightsInReach(const LightsByChunk& byChunk, const std::vector<LightSpot>& lights,
                                            const int c[3]) {
    std::vector<const LightSpot*> inReach;
    int n[3];
    for (n[2] = c[2] - kChunkReach; n[2] <= c[2] + kChunkReach; ++n[2])
        for (n[1] = c[1] - kChunkReach; n[1] <= c[1] + kChunkReach; ++n[1])
            for (n[0] = c[0] - kChunkReach; n[0] <= c[0] + kChunkReach; ++n[0]) {
                const auto found = byChunk.find(ChunkKey(n));
                if (found == byChunk.end()) continue;
                for (int l : found->second)
                    if (BoxDistance(lights[l].pos, c) <= 255) inReach.push_back(&lights[l]);
            }
    auto middle = [c](const LightSpot* l) {
        int sum = 0;
        for (int a = 0; a < 3; ++a) sum += (2 * l->pos[a] - 20 * c[a] - 9) * (2 * l->pos[a] - 20 * c[a] - 9);
        return sum;
    };
    std::stable_sort(inReach.begin(), inReach.end(),
                     [&](const LightSpot* a, const LightSpot* b) { return middle(a) < middle(b); });
    return inReach;
}

// Gives every block of one Chunk the twelve nearest of its remaining
// entries and the lights in reach.
void GatherChunk(Ship& ship, int chunkKey, const std::vector<const LightSpot*>& inReach) {
    std::vector<int> rx, ry, rz;  // their coordinates, for a tight loop per block
    for (const LightSpot* light : inReach) {
        rx.push_back(light->pos[0]);
        ry.push_back(light->pos[1]);
        rz.push_back(light->pos[2]);
    }
    const std::vector<int> key{chunkKey};
    ForEachBlockIn(ship, key, [&](int x, int y, int z, ChunkSlot& chunk, int b) {
        GraphicBlock& graphic = chunk.Graphics[b];
        NearestEntries nearest;
        for (int e = 0; graphic.Lights != nullptr && e < graphic.LightCount; ++e) nearest.Offer(graphic.Lights[e]);
        for (size_t l = 0; l < inReach.size(); ++l) {
            const int dx = rx[l] - x, dy = ry[l] - y, dz = rz[l] - z;
            if (dx * dx + dy * dy + dz * dz >= nearest.Bound()) continue;
            const LightSpot& light = *inReach[l];
            nearest.Offer(LightEntry{static_cast<int8_t>(dx), static_cast<int8_t>(dy), static_cast<int8_t>(dz),
                                     light.colour[0], light.colour[1], light.colour[2], 0});
        }
        ReplaceListEntries(graphic, nearest.entries, nearest.count);
    });
}

// Without shadows a light reaches every block within its radius, so the
// blocks gather their lights instead, Chunk by Chunk on several threads. (A
// large edit puts hundreds of lights in reach of each block; offering them
// one by one to the list's replacement rule would take seconds.)
void GatherNearestLights(Ship& ship, const std::vector<int>& cleared, const std::vector<LightSpot>& lights) {
    LightsByChunk byChunk;
    for (size_t l = 0; l < lights.size(); ++l) {
        const int c[3] = {lights[l].pos[0] / 10, lights[l].pos[1] / 10, lights[l].pos[2] / 10};
        byChunk[ChunkKey(c)].push_back(static_cast<int>(l));
    }
    RunSpread(cleared.size(), [&](size_t i) {
        int c[3];
        ChunkOfKey(cleared[i], c);
        const std::vector<const LightSpot*> inReach = LightsInReach(byChunk, lights, c);
        if (!inReach.empty()) GatherChunk(ship, cleared[i], inReach);
    });
}

void RelightShip(Ship& ship, const std::vector<ChangedCell>& cells) {
    std::vector<int> near, cleared;
    ChunkGrid grid = GridAround(cells, ship, near, cleared);
    ForEachBlockIn(ship, cleared, [&](int x, int y, int z, ChunkSlot& chunk, int b) {
        ClearNearEntries(grid, chunk.Graphics[b], x, y, z);
    });
    std::vector<LightSpot> lights;
    ForEachBlockIn(ship, near, [&](int x, int y, int z, ChunkSlot& chunk, int b) {
        LightSpot light{{x, y, z}, {0, 0, 0}};
        LightColourOf(chunk.Blocks[b], light.colour);
        if (light.colour[0] != 0 || light.colour[1] != 0 || light.colour[2] != 0) lights.push_back(light);
    });
    if (GameOptions.experimentalLight != 0) {
        CastShadowedLights(ship, lights);
        return;
    }
    GatherNearestLights(ship, cleared, lights);
}

void RelightChangedCells() {
    std::vector<ChangedCell> cells;
    cells.swap(changedCells);
    std::vector<Ship*> ships;
    for (const ChangedCell& cell : cells)
        if (std::find(ships.begin(), ships.end(), cell.ship) == ships.end()) ships.push_back(cell.ship);
    for (Ship* ship : ships) {
        RelightShip(*ship, cells);
        std::vector<std::array<int, 3>> changed;
        for (const ChangedCell& cell : cells)
            if (cell.ship == ship) changed.push_back({cell.x, cell.y, cell.z});
        FollowStarChanges(*ship, changed);
    }
}

// Closes the innermost batch; true when it was the outermost.
bool EndsOutermostBatch() {
    if (batchDepth == 0) {
        LogWarning("Light batch ended without being begun");
        return false;
    }
    return --batchDepth == 0;
}

}  // namespace

void BeginLightBatch() {
    std::lock_guard<std::mutex> lock(WorldLock);
    ++batchDepth;
}

void EndLightBatch() {
    std::lock_guard<std::mutex> lock(WorldLock);
    EndLightBatchLocked();
}

void EndLightBatchLocked() {
    if (EndsOutermostBatch()) RelightChangedCells();
}

void EndUnlitBatchLocked() {
    if (EndsOutermostBatch()) changedCells.clear();
}

void LightAll(Ship& ship) {
    std::vector<ChangedCell> sources;
    ForEachBlock(ship, [&](const TreeIndex& index, const Block& block, const GraphicBlock*) {
        if (!IsLightSource(block)) return;
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        sources.push_back(ChangedCell{&ship, x, y, z});
    });
    if (!sources.empty()) RelightShip(ship, sources);
    ShineStar(ship);
}

bool LightBatchOpen() { return batchDepth > 0; }

void NoteLightChange(Ship& ship, int x, int y, int z) { changedCells.push_back(ChangedCell{&ship, x, y, z}); }
