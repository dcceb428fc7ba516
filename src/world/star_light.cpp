#include "world/star_light.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "world/block.h"
#include "world/block_tree.h"
#include "world/graphic_block.h"
#include "world/light_reach.h"
#include "world/ship.h"
#include "world/world_changes.h"

namespace {

// A ray from the middle of one face of a block: the cells it enters, as
// offsets from the block, in order. Rays toward the star start from the
// faces turned toward it; rays to the sky go straight out of each face. All
// blocks share them, since every face middle sits at the same place in its
// cell.
struct FaceRay {
    int face;     // face direction: +x, -x, +y, -y, +z, -z
    bool toStar;  // else to the sky
    int16_t cells[kStarReach][3];
};

struct RayTable {
    FaceRay rays[3 + FaceDirectionCount];
    int count = 0;
};

int AxisSign(int face) { return face % 2 == 0 ? 1 : -1; }

// Steps from the face middle along the star's direction, one cell boundary
// at a time, nearest boundary first.
void TraceTowardStar(FaceRay& ray) {
    const int axis = ray.face / 2;
    int cell[3] = {0, 0, 0};
    cell[axis] = AxisSign(ray.face);
    double next[3], step[3];
    for (int a = 0; a < 3; ++a) {
        const double along = std::fabs(static_cast<double>(kStarDirection[a]));
        step[a] = along > 0.0 ? 1.0 / along : INFINITY;
        // The ray starts on the face's plane and mid-cell on the other axes.
        next[a] = a == axis ? step[a] : 0.5 * step[a];
    }
    for (int k = 0; k < kStarReach; ++k) {
        for (int a = 0; a < 3; ++a) ray.cells[k][a] = static_cast<int16_t>(cell[a]);
        const int a = next[0] <= next[1] && next[0] <= next[2] ? 0 : next[1] <= next[2] ? 1 : 2;
        cell[a] += kStarDirection[a] > 0.0f ? 1 : -1;
        next[a] += step[a];
    }
}

void TraceTowardSky(FaceRay& ray) {
    for (int k = 0; k < kStarReach; ++k) {
        for (int a = 0; a < 3; ++a)
            ray.cells[k][a] = static_cast<int16_t>(a == ray.face / 2 ? (k + 1) * AxisSign(ray.face) : 0);
    }
}

const RayTable& Rays() {
    static const RayTable table = [] {
        RayTable t;
        for (int face = 0; face < FaceDirectionCount; ++face) {
            if (kStarDirection[face / 2] * AxisSign(face) <= 0.0f) continue;
            FaceRay& ray = t.rays[t.count++];
            ray.face = face;
            ray.toStar = true;
            TraceTowardStar(ray);
        }
        for (int face = 0; face < FaceDirectionCount; ++face) {
            FaceRay& ray = t.rays[t.count++];
            ray.face = face;
            ray.toStar = false;
            TraceTowardSky(ray);
        }
        return t;
    }();
    return table;
}

// The box that holds every block of the ship: no ray meets anything
// beyond it.
struct Bounds {
    int lo[3] = {0, 0, 0};
    int hi[3] = {ShipSpan - 1, ShipSpan - 1, ShipSpan - 1};
    bool Contains(const int p[3]) const {
        return p[0] >= lo[0] && p[0] <= hi[0] && p[1] >= lo[1] && p[1] <= hi[1] && p[2] >= lo[2] && p[2] <= hi[2];
    }
};

// The summary's box grows with every placement and keeps its size at a
// removal, so it holds every block whenever there is one.
Bounds SummaryBounds(const Ship& ship) {
    Bounds bounds;
    const ShipSummary* s = ship.Summary;
    if (s == nullptr || s->BlockCount <= 0) return bounds;
    const int lo[3] = {s->MinX, s->MinY, s->MinZ}, hi[3] = {s->MaxX, s->MaxY, s->MaxZ};
    for (int a = 0; a < 3; ++a) {
        bounds.lo[a] = lo[a];
        bounds.hi[a] = hi[a];
    }
    return bounds;
}

// Block lookups along a ray, remembering the last Chunk: a ray stays in
// one for several cells.
class CellProbe {
public:
    explicit CellProbe(const Ship& ship) : ship_(ship) {}

    // The block at p and its GraphicBlock, or null for an empty cell.
    Block* BlockAt(const int p[3], GraphicBlock** graphic = nullptr) {
        if (!ValidCoordinate(p[0], p[1], p[2])) return nullptr;
        const int key[3] = {p[0] / 10, p[1] / 10, p[2] / 10};
        if (key[0] != key_[0] || key[1] != key_[1] || key[2] != key_[2]) {
            for (int a = 0; a < 3; ++a) key_[a] = key[a];
            TreePath path;
            const bool present =
                LocateInTree(ship_, SplitCoordinate(p[0], p[1], p[2]), path) >= LookupEmpty && path.Chunk != nullptr;
            chunk_ = present ? path.Chunk : nullptr;
        }
        if (chunk_ == nullptr) return nullptr;
        const int b = p[0] % 10 + 10 * (p[1] % 10) + 100 * (p[2] % 10);
        Block& block = chunk_->Blocks[b];
        if (BlockState(block) == BlockEmpty) return nullptr;
        if (graphic != nullptr) *graphic = chunk_->Graphics != nullptr ? &chunk_->Graphics[b] : nullptr;
        return &block;
    }

private:
    const Ship& ship_;
    int key_[3] = {-1, -1, -1};
    ChunkSlot* chunk_ = nullptr;
};

bool RayClear(CellProbe& probe, const Bounds& bounds, const int from[3], const FaceRay& ray) {
    for (const int16_t* offset : ray.cells) {
        const int p[3] = {from[0] + offset[0], from[1] + offset[1], from[2] + offset[2]};
        if (!bounds.Contains(p)) return true;
        const Block* block = probe.BlockAt(p);
        if (block != nullptr && StopsLight(*block)) return false;
    }
    return true;
}

uint8_t& MarksOf(GraphicBlock& graphic, const FaceRay& ray) {
    return ray.toStar ? graphic.StarFaces : graphic.SkyFaces;
}

// Sets one face's mark; a change asks for the block's cache again.
void SetMark(GraphicBlock& graphic, const FaceRay& ray, bool lit) {
    uint8_t& marks = MarksOf(graphic, ray);
    const uint8_t bit = static_cast<uint8_t>(1u << ray.face);
    if (((marks & bit) != 0) == lit) return;
    marks = static_cast<uint8_t>(lit ? marks | bit : marks & ~bit);
    NoteWorldChange();
    if (HasMeshCaches(graphic)) {
        graphic.GfxFlags |= GfxRebuild;
    } else {
        graphic.LitColour[0] = 0;  // the whole-block colour is worked out again
    }
}

void MarkBlock(CellProbe& probe, const Bounds& bounds, const int at[3], GraphicBlock& graphic) {
    const RayTable& table = Rays();
    for (int r = 0; r < table.count; ++r) SetMark(graphic, table.rays[r], RayClear(probe, bounds, at, table.rays[r]));
}

// The blocks whose ray passes the changed cell lie back along the ray from
// it. Where the cell now stops light their face is dark; where it lets
// light pass, a face that was dark may see past it now.
void FollowRayBack(CellProbe& probe, const Bounds& bounds, const int changed[3], bool stops, const FaceRay& ray) {
    CellProbe ahead = probe;
    for (const int16_t* offset : ray.cells) {
        const int p[3] = {changed[0] - offset[0], changed[1] - offset[1], changed[2] - offset[2]};
        if (!bounds.Contains(p)) return;
        GraphicBlock* graphic = nullptr;
        if (probe.BlockAt(p, &graphic) == nullptr || graphic == nullptr) continue;
        if (stops) {
            SetMark(*graphic, ray, false);
        } else if ((MarksOf(*graphic, ray) & (1u << ray.face)) == 0) {
            SetMark(*graphic, ray, RayClear(ahead, bounds, p, ray));
        }
    }
}

}  // namespace

void ShineStar(Ship& ship) {
    // The ship's own box, from its blocks: a summary may be older than them.
    Bounds bounds;
    bool any = false;
    ForEachBlock(ship, [&](const TreeIndex& index, const Block&, const GraphicBlock*) {
        uint16_t c[3];
        JoinCoordinate(index, c[0], c[1], c[2]);
        for (int a = 0; a < 3; ++a) {
            bounds.lo[a] = any ? std::min<int>(bounds.lo[a], c[a]) : c[a];
            bounds.hi[a] = any ? std::max<int>(bounds.hi[a], c[a]) : c[a];
        }
        any = true;
    });
    CellProbe probe(ship);
    ForEachBlock(ship, [&](const TreeIndex& index, const Block&, GraphicBlock* graphic) {
        if (graphic == nullptr) return;
        uint16_t c[3];
        JoinCoordinate(index, c[0], c[1], c[2]);
        const int at[3] = {c[0], c[1], c[2]};
        MarkBlock(probe, bounds, at, *graphic);
    });
}

void FollowStarAround(Ship& ship, int x, int y, int z) {
    const int changed[3] = {x, y, z};
    if (!ValidCoordinate(x, y, z)) return;
    const Bounds bounds = SummaryBounds(ship);
    CellProbe probe(ship);
    GraphicBlock* graphic = nullptr;
    const Block* block = probe.BlockAt(changed, &graphic);
    if (block != nullptr && graphic != nullptr) MarkBlock(probe, bounds, changed, *graphic);
    const bool stops = block != nullptr && StopsLight(*block);
    const RayTable& table = Rays();
    for (int r = 0; r < table.count; ++r) FollowRayBack(probe, bounds, changed, stops, table.rays[r]);
}

void FollowStarChanges(Ship& ship, const std::vector<std::array<int, 3>>& cells) {
    // Past this many cells the rays back from each cost more than marking
    // every block once.
    constexpr size_t kFollowedCells = 64;
    if (cells.size() > kFollowedCells) {
        ShineStar(ship);
        return;
    }
    for (const std::array<int, 3>& cell : cells) FollowStarAround(ship, cell[0], cell[1], cell[2]);
}
