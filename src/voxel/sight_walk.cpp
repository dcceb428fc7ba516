#include "voxel/sight_walk.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "voxel/frustum.h"
#include "world/block_tree.h"
#include "world/ship.h"
#include "world/visibility.h"
#include "world/world_changes.h"

SightStats LastSightStats;
bool SightWalking = true;

namespace {

using BlockSet = std::bitset<kChunkBlocks>;

// Sides in the order +x, -x, +y, -y, +z, -z; side ^ 1 is the opposite one.
constexpr int kSides = 6;
constexpr uint8_t kAllSides = 0x3f;
constexpr int kChunkLayer = kChunkEdge * kChunkEdge;
constexpr int kSideStep[kSides] = {1, -1, kChunkEdge, -kChunkEdge, kChunkLayer, -kChunkLayer};
// Beyond this many cells a ship is too spread out for the grid.
constexpr int64_t kMostCells = 1 << 21;

// What the survey keeps of one Chunk: its solid blocks, and per side the
// sides that open space inside joins it to (empty when the side is solid).
struct ChunkSides {
    const ChunkSlot* chunk;
    BlockSet solid;
    uint8_t exits[kSides];
};

// The survey: a grid of Chunk cells one empty cell wider than the ship's
// Chunks on every side, each cell -1 (nothing placed) or its ChunkSides.
struct SightGrid {
    const Ship* ship = nullptr;
    const void* root = nullptr;
    uint64_t changes = ~0ull;
    bool usable = false;
    int origin[3] = {0, 0, 0};  // Chunk coordinate of cell (0, 0, 0)
    int size[3] = {0, 0, 0};
    std::vector<int32_t> cells;
    std::vector<ChunkSides> chunks;
};
SightGrid Grid;

// The state of one walk, kept to spare the allocations.
std::vector<uint8_t> Entered;  // sides a cell was entered by; kStartBit for a start cell
std::vector<int8_t> Frustum;   // per cell: -1 not tested, else BoxFrustumClass
std::vector<int32_t> Queue;    // cell * 8 + the side entered
std::vector<int16_t> Stack;
constexpr uint8_t kStartBit = 0x40;

int SideAxis(int side) { return side / 2; }
bool SidePositive(int side) { return side % 2 == 0; }

// Whether block k lies on a side of its Chunk.
bool OnSide(int k, int side) {
    const int c[3] = {k % kChunkEdge, k / kChunkEdge % kChunkEdge, k / kChunkLayer};
    return c[SideAxis(side)] == (SidePositive(side) ? kChunkEdge - 1 : 0);
}

uint8_t SidesOf(int k) {
    uint8_t sides = 0;
    for (int side = 0; side < kSides; ++side) {
        if (OnSide(k, side)) sides |= static_cast<uint8_t>(1u << side);
    }
    return sides;
}

// Spreads reached from the blocks on the stack (already marked) through
// open blocks; answers the sides the newly reached blocks touch.
uint8_t Flood(const BlockSet& solid, BlockSet& reached, int top) {
    uint8_t touched = 0;
    while (top > 0) {
        const int k = Stack[--top];
        const uint8_t sides = SidesOf(k);
        touched |= sides;
        for (int side = 0; side < kSides; ++side) {
            if (sides & (1u << side)) continue;
            const int next = k + kSideStep[side];
            if (solid[next] || reached[next]) continue;
            reached[next] = true;
            Stack[top++] = static_cast<int16_t>(next);
        }
    }
    return touched;
}

void SurveyChunk(const ChunkSlot& slot, ChunkSides& sides) {
    sides.chunk = &slot;
    sides.solid.reset();
    for (int k = 0; k < kChunkBlocks; ++k) {
        const Block& block = slot.Blocks[k];
        if (BlockState(block) != BlockEmpty && HidesSight(block)) sides.solid[k] = true;
    }
    std::fill(sides.exits, sides.exits + kSides, uint8_t{0});
    BlockSet done;
    for (int k = 0; k < kChunkBlocks; ++k) {
        if (sides.solid[k] || done[k]) continue;
        done[k] = true;
        Stack[0] = static_cast<int16_t>(k);
        const uint8_t touched = Flood(sides.solid, done, 1);
        for (int side = 0; side < kSides; ++side) {
            if (touched & (1u << side)) sides.exits[side] |= touched;
        }
    }
}

int CellIndex(const int c[3]) { return c[0] + Grid.size[0] * (c[1] + Grid.size[1] * c[2]); }

// Calls visit(Chunk coordinate, slot) for every Chunk with blocks.
template <typename Visit>
void ForEachChunkAt(const Ship& ship, Visit visit) {
    ForEachChunk(ship, [&](const TreeIndex& index, const ChunkSlot& slot) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        const int at[3] = {x / kChunkEdge, y / kChunkEdge, z / kChunkEdge};
        visit(at, slot);
    });
}

void Survey(const Ship& ship) {
    const auto start = std::chrono::steady_clock::now();
    Grid.ship = &ship;
    Grid.root = ship.Root;
    Grid.changes = WorldChanges.load();
    Grid.usable = false;
    Grid.cells.clear();
    Grid.chunks.clear();
    if (ship.Root == nullptr) return;
    int low[3] = {ShipSpan, ShipSpan, ShipSpan}, high[3] = {-1, -1, -1};
    ForEachChunkAt(ship, [&](const int at[3], const ChunkSlot&) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], at[a]);
            high[a] = std::max(high[a], at[a]);
        }
    });
    int64_t cells = 1;
    for (int a = 0; a < 3; ++a) {
        Grid.origin[a] = std::min(low[a], high[a] + 1) - 1;
        Grid.size[a] = std::max(high[a] - low[a], -1) + 3;
        cells *= Grid.size[a];
    }
    if (cells > kMostCells) return;
    Grid.cells.assign(static_cast<size_t>(cells), -1);
    Stack.resize(kChunkBlocks);
    ForEachChunkAt(ship, [&](const int at[3], const ChunkSlot& slot) {
        const int c[3] = {at[0] - Grid.origin[0], at[1] - Grid.origin[1], at[2] - Grid.origin[2]};
        Grid.cells[CellIndex(c)] = static_cast<int32_t>(Grid.chunks.size());
        SurveyChunk(slot, Grid.chunks.emplace_back());
    });
    Grid.usable = true;
    LastSightStats.surveyMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++LastSightStats.surveyed;
}

}  // namespace

namespace {

int CellMin(int cell, int axis) {
    const int c[3] = {cell % Grid.size[0], cell / Grid.size[0] % Grid.size[1], cell / (Grid.size[0] * Grid.size[1])};
    return (Grid.origin[axis] + c[axis]) * kChunkEdge;
}

int FrustumOf(int cell, const float viewer[3]) {
    int8_t& known = Frustum[static_cast<size_t>(cell)];
    if (known < 0) {
        const int16_t x = static_cast<int16_t>(CellMin(cell, 0)), y = static_cast<int16_t>(CellMin(cell, 1)),
                      z = static_cast<int16_t>(CellMin(cell, 2));
        known = static_cast<int8_t>(
            BoxFrustumClass(x, y, z, x + kChunkEdge, y + kChunkEdge, z + kChunkEdge, viewer[0], viewer[1], viewer[2]));
    }
    return known;
}

// Sight crosses a side only away from the viewer: the +x side of a cell
// only when the viewer is not above its upper x, and so on (a viewer on the
// side itself looks both ways).
bool TowardSight(int cell, int side, const float viewer[3]) {
    const int axis = SideAxis(side);
    const float low = static_cast<float>(CellMin(cell, axis));
    return SidePositive(side) ? viewer[axis] <= low + kChunkEdge : viewer[axis] >= low;
}

// The cell beyond side of cell, or -1 past the grid.
int Beyond(int cell, int side) {
    int c[3] = {cell % Grid.size[0], cell / Grid.size[0] % Grid.size[1], cell / (Grid.size[0] * Grid.size[1])};
    const int axis = SideAxis(side);
    c[axis] += SidePositive(side) ? 1 : -1;
    if (c[axis] < 0 || c[axis] >= Grid.size[axis]) return -1;
    return CellIndex(c);
}

void Enter(int cell, uint8_t bit, int side) {
    uint8_t& entered = Entered[static_cast<size_t>(cell)];
    if (entered & bit) return;
    entered |= bit;
    Queue.push_back(cell * 8 + side);
}

void Spread(int cell, int side, const float viewer[3]) {
    const int index = Grid.cells[static_cast<size_t>(cell)];
    uint8_t exits = kAllSides;
    if (side < kSides && index >= 0) exits = Grid.chunks[static_cast<size_t>(index)].exits[side];
    for (int out = 0; out < kSides; ++out) {
        if (!(exits & (1u << out)) || !TowardSight(cell, out, viewer)) continue;
        const int next = Beyond(cell, out);
        if (next < 0 || FrustumOf(next, viewer) == 0) continue;
        Enter(next, static_cast<uint8_t>(1u << (out ^ 1)), out ^ 1);
    }
}

// The viewer's cell when it lies in the grid; else every cell of the grid's
// outer layer that faces the viewer and that the frustum keeps, since sight
// enters the grid through them.
void Start(const float viewer[3]) {
    int at[3];
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        at[a] = static_cast<int>(std::floor(viewer[a] / kChunkEdge)) - Grid.origin[a];
        inside = inside && at[a] >= 0 && at[a] < Grid.size[a];
    }
    if (inside) {
        Enter(CellIndex(at), kStartBit, kSides);
        return;
    }
    const int cells = static_cast<int>(Grid.cells.size());
    for (int cell = 0; cell < cells; ++cell) {
        const int c[3] = {cell % Grid.size[0], cell / Grid.size[0] % Grid.size[1],
                          cell / (Grid.size[0] * Grid.size[1])};
        bool facing = false;
        for (int a = 0; a < 3; ++a) {
            facing = facing || (at[a] < 0 && c[a] == 0) || (at[a] >= Grid.size[a] && c[a] == Grid.size[a] - 1);
        }
        if (facing && FrustumOf(cell, viewer) != 0) Enter(cell, kStartBit, kSides);
    }
}

// The block of the next Chunk across side from block k on that side.
int Across(int k, int side) {
    int c[3] = {k % kChunkEdge, k / kChunkEdge % kChunkEdge, k / kChunkLayer};
    c[SideAxis(side)] = SidePositive(side) ? 0 : kChunkEdge - 1;
    return c[0] + kChunkEdge * c[1] + kChunkLayer * c[2];
}

// Which blocks of one walked cell with a Chunk sight reached (open ones it
// passes) and met (those and the solid ones it ends on).
struct CellMarks {
    int cell;
    BlockSet reached;
    BlockSet met;
};
std::vector<int32_t> MarksAt;  // per cell: -1, or its entry in Marks
std::vector<CellMarks> Marks;
std::vector<int64_t> BlockQueue;  // cell * kChunkBlocks + block
// Cells without a Chunk are open throughout: sight in one of them is taken
// to reach all of it, so they are followed whole.
std::vector<uint8_t> OpenReached;
std::vector<int32_t> OpenQueue;

// Sight comes to block k of cell (a cell the walk reached): met, and passed
// on unless the block is solid.
void Meet(int cell, int k) {
    if (Entered[static_cast<size_t>(cell)] == 0) return;
    const int index = Grid.cells[static_cast<size_t>(cell)];
    if (index < 0) {
        if (!OpenReached[static_cast<size_t>(cell)]) OpenQueue.push_back(cell);
        OpenReached[static_cast<size_t>(cell)] = 1;
        return;
    }
    int32_t& at = MarksAt[static_cast<size_t>(cell)];
    if (at < 0) {
        at = static_cast<int32_t>(Marks.size());
        Marks.push_back(CellMarks{cell, {}, {}});
    }
    CellMarks& marks = Marks[static_cast<size_t>(at)];
    if (marks.met[k]) return;
    marks.met[k] = true;
    if (Grid.chunks[static_cast<size_t>(index)].solid[k]) return;
    marks.reached[k] = true;
    BlockQueue.push_back(static_cast<int64_t>(cell) * kChunkBlocks + k);
}

// From an open block, sight goes on to the six beside it that lie away
// from the viewer, into the next cell across a side of its own.
void PassOn(int cell, int k, const float viewer[3]) {
    const int c[3] = {k % kChunkEdge, k / kChunkEdge % kChunkEdge, k / kChunkLayer};
    const uint8_t on = SidesOf(k);
    for (int side = 0; side < kSides; ++side) {
        const int axis = SideAxis(side);
        const float low = static_cast<float>(CellMin(cell, axis) + c[axis]);
        if (SidePositive(side) ? viewer[axis] > low + 1.0f : viewer[axis] < low) continue;
        if (!(on & (1u << side))) {
            Meet(cell, k + kSideStep[side]);
            continue;
        }
        const int next = Beyond(cell, side);
        if (next >= 0) Meet(next, Across(k, side));
    }
}

// From an open cell, sight comes to the whole touching side of each cell
// beside it that lies away from the viewer.
void PassOnWhole(int cell, const float viewer[3]) {
    for (int side = 0; side < kSides; ++side) {
        const int next = Beyond(cell, side);
        if (next < 0 || Entered[static_cast<size_t>(next)] == 0 || !TowardSight(cell, side, viewer)) continue;
        for (int k = 0; k < kChunkBlocks; ++k) {
            if (OnSide(k, side ^ 1)) Meet(next, k);
        }
    }
}

// Sight starts at the viewer's block, or, from outside the grid, in the
// cells the walk started from.
void StartBlocks(const float viewer[3]) {
    int at[3], local[3];
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        const int block = static_cast<int>(std::floor(viewer[a]));
        at[a] = static_cast<int>(std::floor(viewer[a] / kChunkEdge)) - Grid.origin[a];
        local[a] = block - static_cast<int>(std::floor(viewer[a] / kChunkEdge)) * kChunkEdge;
        inside = inside && at[a] >= 0 && at[a] < Grid.size[a];
    }
    if (!inside) {
        const int cells = static_cast<int>(Grid.cells.size());
        for (int cell = 0; cell < cells; ++cell) {
            if (Entered[static_cast<size_t>(cell)] & kStartBit) Meet(cell, 0);
        }
        return;
    }
    const int cell = CellIndex(at);
    const int k = local[0] + kChunkEdge * local[1] + kChunkLayer * local[2];
    Meet(cell, k);
    // The viewer inside a solid block still looks out of it.
    const int32_t marks = MarksAt[static_cast<size_t>(cell)];
    if (marks >= 0 && !Marks[static_cast<size_t>(marks)].reached[k]) {
        Marks[static_cast<size_t>(marks)].reached[k] = true;
        BlockQueue.push_back(static_cast<int64_t>(cell) * kChunkBlocks + k);
    }
}

// The walk's cells again, block by block: what sight from the viewer meets.
void FollowSight(const float viewer[3]) {
    MarksAt.assign(Grid.cells.size(), -1);
    OpenReached.assign(Grid.cells.size(), 0);
    Marks.clear();
    BlockQueue.clear();
    OpenQueue.clear();
    StartBlocks(viewer);
    size_t blocks = 0, open = 0;
    while (blocks < BlockQueue.size() || open < OpenQueue.size()) {
        for (; blocks < BlockQueue.size(); ++blocks) {
            const int64_t entry = BlockQueue[blocks];
            PassOn(static_cast<int>(entry / kChunkBlocks), static_cast<int>(entry % kChunkBlocks), viewer);
        }
        for (; open < OpenQueue.size(); ++open) PassOnWhole(OpenQueue[open], viewer);
    }
}

}  // namespace

bool WalkSight(const Ship& ship, const float viewer[3], std::vector<SeenChunk>& seen) {
    seen.clear();
    LastSightStats.walked = false;
    if (!SightWalking || ship.Root == nullptr) return false;
    if (Grid.ship != &ship || Grid.root != ship.Root || Grid.changes != WorldChanges.load()) Survey(ship);
    if (!Grid.usable) return false;
    Entered.assign(Grid.cells.size(), 0);
    Frustum.assign(Grid.cells.size(), -1);
    Queue.clear();
    Start(viewer);
    for (size_t taken = 0; taken < Queue.size(); ++taken) Spread(Queue[taken] / 8, Queue[taken] % 8, viewer);
    FollowSight(viewer);
    for (const CellMarks& marks : Marks) {
        const int index = Grid.cells[static_cast<size_t>(marks.cell)];
        if (index < 0) continue;
        const ChunkSides& sides = Grid.chunks[static_cast<size_t>(index)];
        if (sides.chunk->Graphics == nullptr) continue;
        seen.push_back(SeenChunk{sides.chunk, FrustumOf(marks.cell, viewer) == 2, marks.met});
    }
    LastSightStats.walked = true;
    LastSightStats.cells = static_cast<int>(Grid.cells.size());
    LastSightStats.reached = static_cast<int>(seen.size());
    return true;
}
