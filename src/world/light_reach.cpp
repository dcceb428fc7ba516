#include "world/light_reach.h"

#include <cstdlib>
#include <vector>

#include "defs/component.h"
#include "defs/material.h"
#include "world/block.h"
#include "world/block_tree.h"
#include "world/light_list.h"
#include "world/ship.h"

namespace {

// Offsets within the light's radius (squared distance at most 255) stay
// within 15 on every axis.
constexpr int kReach = 15;
constexpr int kSide = 2 * kReach + 1;
constexpr int kCells = kSide * kSide * kSide;
constexpr int kCentre = kReach + kSide * kReach + kSide * kSide * kReach;
constexpr int kStride[3] = {1, kSide, kSide * kSide};
// How open a cell's view of the source is, 0 to 255: from this the blocks
// facing it are lit; below kFaint it passes nothing on.
constexpr uint8_t kLit = 128;
constexpr uint8_t kFaint = 8;
// Glass cells a light passes at most.
constexpr int kMaxPassed = 5;

enum CellKind { OpenCell, ClearCell, SolidCell };

// Components that never hide what is behind them.
bool SeeThroughCode(int code) { return code == 21 || code == 22 || code == 330 || code == 550; }

CellKind KindOf(const Block& block) {
    if (BlockState(block) == BlockEmpty) return OpenCell;
    if (SeeThroughCode(ComponentRow(block.Component).code) || MaterialRow(block.Material).opacity != 255)
        return ClearCell;
    return SolidCell;
}

// The working state of one cast, kept per thread: the arrays are cleared
// cell by cell after use, never whole.
struct Reach {
    int source[3];
    int chunkBase[3];
    ChunkSlot* chunks[4][4][4];
    uint8_t open[kCells];
    uint8_t passed[kCells];  // glass cells passed on the way to the cell
    uint8_t queued[kCells];
    uint8_t got[kCells];     // for a block: 1 + the steps of its entry
    std::vector<int> visited;
};

void Offset(int index, int d[3]) {
    d[0] = index % kSide - kReach;
    d[1] = index / kSide % kSide - kReach;
    d[2] = index / (kSide * kSide) - kReach;
}

void PrepareChunks(Reach& r, const Ship& ship, const int source[3]) {
    for (int a = 0; a < 3; ++a) {
        r.source[a] = source[a];
        r.chunkBase[a] = (source[a] - kReach > 0 ? source[a] - kReach : 0) / 10;
    }
    for (int cz = 0; cz < 4; ++cz)
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx) {
                int x = (r.chunkBase[0] + cx) * 10, y = (r.chunkBase[1] + cy) * 10, z = (r.chunkBase[2] + cz) * 10;
                TreePath path;
                bool present = ValidCoordinate(x, y, z) &&
                               LocateInTree(ship, SplitCoordinate(x, y, z), path) >= LookupEmpty &&
                               path.Chunk->Graphics != nullptr;
                r.chunks[cz][cy][cx] = present ? path.Chunk : nullptr;
            }
}

// The block at an offset from the source, or null for an empty cell or
// one outside the ship.
Block* BlockAt(const Reach& r, const int d[3], GraphicBlock*& graphic) {
    int p[3];
    for (int a = 0; a < 3; ++a) p[a] = r.source[a] + d[a];
    if (!ValidCoordinate(p[0], p[1], p[2])) return nullptr;
    ChunkSlot* chunk = r.chunks[p[2] / 10 - r.chunkBase[2]][p[1] / 10 - r.chunkBase[1]][p[0] / 10 - r.chunkBase[0]];
    if (chunk == nullptr) return nullptr;
    int b = p[0] % 10 + 10 * (p[1] % 10) + 100 * (p[2] % 10);
    if (BlockState(chunk->Blocks[b]) == BlockEmpty) return nullptr;
    graphic = &chunk->Graphics[b];
    return &chunk->Blocks[b];
}

// A cell's view of the source from its parents, the neighbours one step
// nearer along each axis, weighted by how far the cell lies along it.
// Blocks whose parent is lit are noted in got.
void Settle(Reach& r, int index, const int d[3]) {
    GraphicBlock* graphic = nullptr;
    Block* block = BlockAt(r, d, graphic);
    CellKind kind = block != nullptr ? KindOf(*block) : OpenCell;
    int sum = 0, weight = 0, best = -1, bestShare = -1, litSteps = 99;
    for (int a = 0; a < 3; ++a) {
        int w = std::abs(d[a]);
        if (w == 0) continue;
        int parent = index - (d[a] > 0 ? kStride[a] : -kStride[a]);
        int share = w * r.open[parent];
        sum += share;
        weight += w;
        if (share > bestShare) bestShare = share, best = parent;
        if (r.open[parent] >= kLit && r.passed[parent] < litSteps) litSteps = r.passed[parent];
    }
    if (block != nullptr && litSteps <= kMaxPassed) r.got[index] = static_cast<uint8_t>(litSteps + 1);
    if (kind == SolidCell) return;
    int passed = r.passed[best] + (kind == ClearCell ? 1 : 0);
    if (passed > kMaxPassed) return;
    r.open[index] = static_cast<uint8_t>(sum / weight);
    r.passed[index] = static_cast<uint8_t>(passed);
}

bool WithinRadius(const int d[3]) { return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= 255; }

// Whether an offset keeps the sign rule of a limited walk: on every axis
// where the changed cell lies off the source, the cell lies on its side.
bool OnChangedSide(const int d[3], const int* changed) {
    if (changed == nullptr) return true;
    for (int a = 0; a < 3; ++a)
        if ((changed[a] > 0 && d[a] < 0) || (changed[a] < 0 && d[a] > 0)) return false;
    return true;
}

// Walks outward from the source layer by layer (each step one cell farther
// along one axis), so every parent is settled before its children.
void Walk(Reach& r, const int* changed) {
    r.open[kCentre] = 255;
    r.queued[kCentre] = 1;
    r.visited.assign(1, kCentre);
    std::vector<int> layer{kCentre}, next;
    while (!layer.empty()) {
        next.clear();
        for (int index : layer) {
            int d[3];
            Offset(index, d);
            for (int a = 0; a < 3; ++a)
                for (int sign = -1; sign <= 1; sign += 2) {
                    if ((d[a] > 0 && sign < 0) || (d[a] < 0 && sign > 0)) continue;
                    int n[3] = {d[0], d[1], d[2]};
                    n[a] += sign;
                    int child = index + sign * kStride[a];
                    if (!WithinRadius(n) || !OnChangedSide(n, changed) || r.queued[child]) continue;
                    r.queued[child] = 1;
                    next.push_back(child);
                }
        }
        layer.clear();
        for (int index : next) {
            int d[3];
            Offset(index, d);
            Settle(r, index, d);
            r.visited.push_back(index);
            if (r.open[index] >= kFaint) layer.push_back(index);
        }
    }
}

void Clear(Reach& r) {
    for (int index : r.visited) r.open[index] = r.passed[index] = r.queued[index] = r.got[index] = 0;
    r.visited.clear();
}

LightEntry EntryFor(const int d[3], const uint8_t colour[3], int steps) {
    return LightEntry{static_cast<int8_t>(-d[0]), static_cast<int8_t>(-d[1]), static_cast<int8_t>(-d[2]),
                      colour[0],
                      colour[1],
                      colour[2],
                      static_cast<uint8_t>(steps)};
}

Reach& ThreadReach() {
    thread_local Reach* reach = new Reach{};
    return *reach;
}

}  // namespace

void CastShadowedLight(Ship& ship, int sx, int sy, int sz, const uint8_t colour[3]) {
    Reach& r = ThreadReach();
    const int source[3] = {sx, sy, sz};
    PrepareChunks(r, ship, source);
    Walk(r, nullptr);
    const int zero[3] = {0, 0, 0};
    GraphicBlock* graphic = nullptr;
    if (BlockAt(r, zero, graphic) != nullptr) AddListEntry(*graphic, EntryFor(zero, colour, 0));
    for (int index : r.visited) {
        if (r.got[index] == 0) continue;
        int d[3];
        Offset(index, d);
        if (BlockAt(r, d, graphic) != nullptr) AddListEntry(*graphic, EntryFor(d, colour, r.got[index] - 1));
    }
    Clear(r);
}

void RecastShadowedLight(Ship& ship, const int source[3], const uint8_t colour[3], const int changed[3]) {
    Reach& r = ThreadReach();
    PrepareChunks(r, ship, source);
    Walk(r, changed);
    // Only the cells whose box toward the source holds the changed cell.
    int lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = changed[a] > 0 ? changed[a] : -kReach;
        hi[a] = changed[a] < 0 ? changed[a] : kReach;
    }
    int d[3];
    for (d[2] = lo[2]; d[2] <= hi[2]; ++d[2])
        for (d[1] = lo[1]; d[1] <= hi[1]; ++d[1])
            for (d[0] = lo[0]; d[0] <= hi[0]; ++d[0]) {
                GraphicBlock* graphic = nullptr;
                if ((d[0] == 0 && d[1] == 0 && d[2] == 0) || !WithinRadius(d)) continue;
                if (BlockAt(r, d, graphic) == nullptr) continue;
                int index = kCentre + d[0] + kSide * d[1] + kSide * kSide * d[2];
                if (r.got[index] == 0 && (graphic->Lights == nullptr || graphic->LightCount == 0)) continue;
                SettleListEntry(*graphic, EntryFor(d, colour, r.got[index] > 0 ? r.got[index] - 1 : 0),
                                r.got[index] != 0);
            }
    Clear(r);
}
