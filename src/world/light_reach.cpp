#include "world/light_reach.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "defs/component.h"
#include "defs/material.h"
#include "world/block.h"
#include "world/block_tree.h"
#include "world/light_list.h"
#include "world/ship.h"
#include "world/visibility.h"

namespace {

// Offsets within the light's radius (squared distance at most 255) stay
// within 15 on every axis.
constexpr int kReach = 15;
constexpr int kSide = 2 * kReach + 1;
constexpr int kCells = kSide * kSide * kSide;
constexpr int kCentre = kReach + kSide * kReach + kSide * kSide * kReach;
constexpr int kStride[3] = {1, kSide, kSide* kSide};
// How open a cell's view of the source is, 0 to 255: from this the blocks
// facing it are lit; below kFaint it passes nothing on.
constexpr uint8_t kLit = 64;
constexpr uint8_t kFaint = 8;
// Glass cells a light passes at most.
constexpr int kMaxPassed = 5;

enum CellKind { OpenCell, ClearCell, SolidCell };

// 65536 / w for the weights of a cell's parents (at most 3 x 15): the walk
// divides by them once per cell.
struct Inverses {
    int value[3 * kReach + 1];
    constexpr Inverses() : value{} {
        for (int w = 1; w <= 3 * kReach; ++w) value[w] = (65536 + w - 1) / w;
    }
    constexpr int operator[](int w) const { return value[w]; }
};
constexpr Inverses kInverse;

CellKind KindOf(const Block& block) {
    if (BlockState(block) == BlockEmpty) return OpenCell;
    return StopsLight(block) ? SolidCell : ClearCell;
}

// The working state of one cast, kept per thread: the arrays are cleared
// cell by cell after use, never whole.
struct Reach {
    int source[3];
    int chunkBase[3];
    ChunkSlot* chunks[4][4][4];
    uint8_t open[kCells];
    uint8_t passed[kCells];  // glass cells passed on the way to the cell
    uint8_t got[kCells];     // for a block: 1 + the steps of its entry
    std::vector<int> visited;
    std::vector<int> grazed;  // blocks lit by grazing, maybe not visited
    uint16_t lastComponent, lastMaterial;
    uint8_t lastKind;
    bool rowLit[2][kSide][kSide];   // per x side, y and z offset: a lit cell in the row
    bool rowNeed[2][kSide][kSide];  // some block's view of the source passes the row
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
// nearer along each axis (parent[a] the index step back, w[a] how far the
// cell lies along the axis, its weight). Blocks with a lit parent are noted
// in got.
// A lit cell one step off a plane through the source also lights the block
// in that plane beside it, on the face the light grazes: a lamp set into a
// floor lights the floor around it.
void LightGrazedBlocks(Reach& r, int index, const int d[3], const int parent[3], const int w[3]) {
    for (int a = 0; a < 3; ++a) {
        if (w[a] != 1) continue;
        const int beside = index - parent[a];
        int p[3] = {d[0], d[1], d[2]};
        p[a] = 0;
        GraphicBlock* graphic = nullptr;
        if (beside == kCentre || BlockAt(r, p, graphic) == nullptr) continue;
        const uint8_t steps = static_cast<uint8_t>(r.passed[index] + 1);
        if (r.got[beside] == 0) r.grazed.push_back(beside);
        if (r.got[beside] == 0 || r.got[beside] > steps) r.got[beside] = steps;
    }
}

[[gnu::always_inline]] inline void Settle(Reach& r, int index, const int d[3], CellKind kind, const int parent[3],
                                          const int w[3]) {
    int sum = 0, best = -1, bestShare = -1, litSteps = 99, brightest = 0;
    for (int a = 0; a < 3; ++a) {
        if (w[a] == 0) continue;
        const int from = index - parent[a];
        const int open = r.open[from];
        const int share = w[a] * open;
        sum += share;
        brightest = std::max(brightest, open);
        if (share > bestShare) bestShare = share, best = from;
        if (open >= kLit && r.passed[from] < litSteps) litSteps = r.passed[from];
    }
    if (kind != OpenCell && litSteps <= kMaxPassed) r.got[index] = static_cast<uint8_t>(litSteps + 1);
    if (kind == SolidCell || sum == 0) return;
    const int passed = r.passed[best] + (kind == ClearCell ? 1 : 0);
    // The cells around the source see its faces, not only its centre: one
    // open side toward it is enough.
    const bool besideSource = w[0] <= 1 && w[1] <= 1 && w[2] <= 1;
    const int open = besideSource ? brightest : (sum * kInverse[w[0] + w[1] + w[2]]) >> 16;
    if (passed > kMaxPassed || open < kFaint) return;
    r.open[index] = static_cast<uint8_t>(open);
    r.passed[index] = static_cast<uint8_t>(passed);
    if (open >= kLit && (w[0] == 1 || w[1] == 1 || w[2] == 1)) LightGrazedBlocks(r, index, d, parent, w);
}

bool WithinRadius(const int d[3]) { return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= 255; }

// The kind of a block, remembering the last rows looked up: neighbouring
// blocks mostly share them.
CellKind KindOfCached(Reach& r, const Block& block) {
    if (block.Component != r.lastComponent || block.Material != r.lastMaterial) {
        r.lastComponent = block.Component;
        r.lastMaterial = block.Material;
        r.lastKind = static_cast<uint8_t>(KindOf(block));
    }
    return static_cast<CellKind>(r.lastKind);
}

// Settles one row of an octant: y and z offsets fixed, x from a0 outward
// while within the radius. Answers whether a cell of it is lit.
bool SweepRow(Reach& r, const int s[3], int a0, int a1, int a2) {
    const int dy = s[1] * a1, dz = s[2] * a2;
    const int y = r.source[1] + dy, z = r.source[2] + dz;
    const bool rowInShip = ValidCoordinate(r.source[0], y, z);
    ChunkSlot* const* chunks = rowInShip ? r.chunks[z / 10 - r.chunkBase[2]][y / 10 - r.chunkBase[1]] : nullptr;
    const int rowBlock = 10 * (y % 10) + 100 * (z % 10);
    const int parent[3] = {s[0], s[1] * kSide, s[2] * kSide * kSide};
    const int rest = dy * dy + dz * dz;
    // The source lights its own row.
    bool lit = a0 == 0 && a1 == 0 && a2 == 0;
    for (int ax = a0; ax <= kReach && ax * ax + rest <= 255; ++ax) {
        const int index = kCentre + s[0] * ax + kSide * dy + kSide * kSide * dz;
        if (index == kCentre) continue;
        const int x = r.source[0] + s[0] * ax;
        CellKind kind = OpenCell;
        if (rowInShip && x >= 0 && x < ShipSpan) {
            const ChunkSlot* chunk = chunks[x / 10 - r.chunkBase[0]];
            if (chunk != nullptr) {
                const Block& block = chunk->Blocks[x % 10 + rowBlock];
                if (BlockState(block) != BlockEmpty) kind = KindOfCached(r, block);
            }
        }
        const int w[3] = {ax, a1, a2};
        const int d[3] = {s[0] * ax, dy, dz};
        Settle(r, index, d, kind, parent, w);
        r.visited.push_back(index);
        lit |= r.open[index] != 0;
    }
    return lit;
}

// Whether the row (y and z offsets fixed) holds a block on the side of x.
bool RowHasBlock(const Reach& r, int side, int dy, int dz) {
    const int y = r.source[1] + dy, z = r.source[2] + dz;
    if (!ValidCoordinate(r.source[0], y, z)) return false;
    ChunkSlot* const* chunks = r.chunks[z / 10 - r.chunkBase[2]][y / 10 - r.chunkBase[1]];
    const int rowBlock = 10 * (y % 10) + 100 * (z % 10);
    const int sign = side == 0 ? 1 : -1;
    for (int ax = side; ax <= kReach && ax * ax + dy * dy + dz * dz <= 255; ++ax) {
        const int x = r.source[0] + sign * ax;
        if (x < 0 || x >= ShipSpan) break;
        const ChunkSlot* chunk = chunks[x / 10 - r.chunkBase[0]];
        if (chunk == nullptr) {
            ax += 9 - (sign > 0 ? x % 10 : 9 - x % 10);  // the rest of the absent Chunk
            continue;
        }
        if (BlockState(chunk->Blocks[x % 10 + rowBlock]) != BlockEmpty) return true;
    }
    return false;
}

bool Enclosed(const Reach& r) {
    for (int a = 0; a < 3; ++a)
        for (int sign = -1; sign <= 1; sign += 2) {
            int d[3] = {0, 0, 0};
            d[a] = sign;
            GraphicBlock* graphic = nullptr;
            const Block* block = BlockAt(r, d, graphic);
            if (block == nullptr || KindOf(*block) != SolidCell) return false;
        }
    return true;
}

// The rows a walk must settle: a block needs every cell of the box between
// it and the source, so a row is needed when some block lies at least as
// far out on both of its axes; a block on the -x side also needs the cells
// at x = 0, which the +x side settles, and a block in a plane through the
// source the rows beside it.
void MarkNeededRows(Reach& r) {
    // A source walled in on all six faces lights only those walls: the walk
    // ends at once, and finding the rows would cost more than it saves.
    if (Enclosed(r)) {
        std::memset(r.rowNeed, 1, sizeof r.rowNeed);
        return;
    }
    std::memset(r.rowNeed, 0, sizeof r.rowNeed);
    for (int dz = -kReach; dz <= kReach; ++dz)
        for (int dy = -kReach; dy <= kReach; ++dy) {
            if (dy * dy + dz * dz > 255) continue;
            for (int side = 0; side < 2; ++side) {
                if (!RowHasBlock(r, side, dy, dz)) continue;
                // A block in a plane through the source may be lit by grazing
                // from the rows one step off it.
                for (int gy = dy == 0 ? -1 : 0; gy <= (dy == 0 ? 1 : 0); ++gy)
                    for (int gz = dz == 0 ? -1 : 0; gz <= (dz == 0 ? 1 : 0); ++gz) {
                        // Both sides: a block at x = 0 may be grazed from -x.
                        r.rowNeed[0][dy + gy + kReach][dz + gz + kReach] = true;
                        r.rowNeed[1][dy + gy + kReach][dz + gz + kReach] = true;
                    }
            }
        }
    for (auto& need : r.rowNeed)
        for (int ay = kReach; ay >= 0; --ay)
            for (int az = kReach; az >= 0; --az)
                for (int sy = -1; sy <= 1; sy += 2)
                    for (int sz = -1; sz <= 1; sz += 2) {
                        const int y = kReach + sy * ay, z = kReach + sz * az;
                        bool& row = need[y][z];
                        for (int t = -1; t <= 1; t += 2) {
                            if (ay < kReach && (ay > 0 ? t == sy : true)) row |= need[y + (ay > 0 ? sy : t)][z];
                            if (az < kReach && (az > 0 ? t == sz : true)) row |= need[y][z + (az > 0 ? sz : t)];
                        }
                    }
}

// One octant of the reach, signs s, each axis from its start (0, or 1 where
// the plane through the source belongs to an octant swept before) outward:
// every cell's parents are settled before it. A row is skipped when no row
// its cells take light from (one nearer in y, one nearer in z, the cell at
// x = 0 settled by an earlier octant) holds a lit cell, since then nothing
// in it can be lit nor take an entry.
void SweepOctant(Reach& r, const int s[3], const int start[3]) {
    const int side = s[0] > 0 ? 0 : 1;
    for (int a2 = start[2]; a2 <= kReach; ++a2)
        for (int a1 = start[1]; a1 <= kReach; ++a1) {
            const int dy = s[1] * a1, dz = s[2] * a2;
            bool fed = (a1 == 0 && a2 == 0 && start[0] == 0) ||
                       (a1 > 0 && r.rowLit[side][dy - s[1] + kReach][dz + kReach]) ||
                       (a2 > 0 && r.rowLit[side][dy + kReach][dz - s[2] + kReach]) ||
                       (start[0] == 1 && r.open[kCentre + kSide * dy + kSide * kSide * dz] != 0);
            if (fed && r.rowNeed[side][dy + kReach][dz + kReach])
                r.rowLit[side][dy + kReach][dz + kReach] = SweepRow(r, s, start[0], a1, a2);
        }
}

// The side of an axis a limited walk keeps: a changed cell one step off the
// source's plane may change grazed blocks in the plane, which take light from
// both sides.
int NearSide(int changed) { return changed > 1 ? 1 : changed < -1 ? -1 : 0; }

// Sweeps the octants in an order that settles each plane through the source
// before the octants that read it: for a limited walk only the octants on
// the changed cell's side.
void Walk(Reach& r, const int* changed) {
    r.lastComponent = r.lastMaterial = 0xffff;
    r.open[kCentre] = 255;
    r.visited.assign(1, kCentre);
    std::memset(r.rowLit, 0, sizeof r.rowLit);
    // A limited walk covers a few octants only: finding its rows costs more
    // than it would save.
    if (changed == nullptr) {
        MarkNeededRows(r);
    } else {
        std::memset(r.rowNeed, 1, sizeof r.rowNeed);
    }
    int s[3];
    for (s[2] = 1; s[2] >= -1; s[2] -= 2)
        for (s[1] = 1; s[1] >= -1; s[1] -= 2)
            for (s[0] = 1; s[0] >= -1; s[0] -= 2) {
                int start[3];
                bool wanted = true;
                for (int axis = 0; axis < 3; ++axis) {
                    int c = changed != nullptr ? NearSide(changed[axis]) : 0;
                    wanted = wanted && !(c > 0 && s[axis] < 0) && !(c < 0 && s[axis] > 0);
                    start[axis] = (s[axis] > 0 || c < 0) ? 0 : 1;
                }
                if (wanted) SweepOctant(r, s, start);
            }
}

void Clear(Reach& r) {
    for (int index : r.visited) r.open[index] = r.passed[index] = r.got[index] = 0;
    for (int index : r.grazed) r.got[index] = 0;
    r.visited.clear();
    r.grazed.clear();
}

LightEntry EntryFor(const int d[3], const uint8_t colour[3], int steps) {
    return LightEntry{static_cast<int8_t>(-d[0]),
                      static_cast<int8_t>(-d[1]),
                      static_cast<int8_t>(-d[2]),
                      colour[0],
                      colour[1],
                      colour[2],
                      static_cast<uint8_t>(steps)};
}

// On the heap (it is large for a thread's stack) and freed when the thread
// ends: the light batches start helper threads for every round of walks.
Reach& ThreadReach() {
    thread_local std::unique_ptr<Reach> reach = std::make_unique<Reach>();
    return *reach;
}

}  // namespace

bool StopsLight(const Block& block) {
    return BlockState(block) != BlockEmpty && !SeeThroughCode(ComponentRow(block.Component).code) &&
           MaterialRow(block.Material).opacity == 255;
}

void FindShadowedReceivers(const Ship& ship, const int source[3], const uint8_t colour[3],
                           std::vector<LightReceiver>& out) {
    Reach& r = ThreadReach();
    PrepareChunks(r, ship, source);
    Walk(r, nullptr);
    const int zero[3] = {0, 0, 0};
    GraphicBlock* graphic = nullptr;
    if (BlockAt(r, zero, graphic) != nullptr) out.push_back(LightReceiver{graphic, EntryFor(zero, colour, 0)});
    for (const std::vector<int>* cells : {&r.visited, &r.grazed})
        for (int index : *cells) {
            if (r.got[index] == 0) continue;
            int d[3];
            Offset(index, d);
            if (BlockAt(r, d, graphic) != nullptr)
                out.push_back(LightReceiver{graphic, EntryFor(d, colour, r.got[index] - 1)});
            r.got[index] = 0;  // taken: a cell may be listed twice
        }
    Clear(r);
}

void CastShadowedLight(Ship& ship, int sx, int sy, int sz, const uint8_t colour[3]) {
    thread_local std::vector<LightReceiver> receivers;
    receivers.clear();
    const int source[3] = {sx, sy, sz};
    FindShadowedReceivers(ship, source, colour, receivers);
    for (const LightReceiver& receiver : receivers) AddListEntry(*receiver.graphic, receiver.entry);
}

void RecastShadowedLight(Ship& ship, const int source[3], const uint8_t colour[3], const int changed[3]) {
    Reach& r = ThreadReach();
    PrepareChunks(r, ship, source);
    Walk(r, changed);
    // Only the cells whose box toward the source holds the changed cell, and
    // beside a changed cell one step off a plane through the source, the
    // blocks in that plane it may have lit by grazing.
    int lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = changed[a] > 1 ? changed[a] : changed[a] == 1 ? 0 : -kReach;
        hi[a] = changed[a] < -1 ? changed[a] : changed[a] == -1 ? 0 : kReach;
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
