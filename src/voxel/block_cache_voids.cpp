// Open space that nothing can see into: where two blocks meet, the grooves
// and pits of their touching sides often close into tunnels walled in on
// every side (two default blocks side by side make a ring of one). Every
// face into such a void is hidden, yet a test of single neighbours shows
// it, and on a plate of blocks those faces are most of what is drawn. A
// flood from every way out through the open cells of the block and of its
// neighbours' touching layers finds the open cells it never reaches.
#include <cstdint>

#include "voxel/block_cache_build.h"

namespace {

constexpr int kLayerCells = kModelSide * kModelSide;
// Cells of the flood: the block's own (x + 16 y + 256 z), then each
// neighbour's touching layer (side d, u + 16 v).
constexpr int kFloodCells = kModelVoxels + FaceDirectionCount * kLayerCells;
constexpr int TouchCell(int d, int u, int v) { return kModelVoxels + d * kLayerCells + u + kModelSide * v; }

struct VoidWork {
    bool open[kFloodCells];
    bool reached[kFloodCells];
    int16_t stack[kFloodCells];
    int top;
};
thread_local VoidWork Voids;

void Reach(VoidWork& work, int cell) {
    if (!work.open[cell] || work.reached[cell]) return;
    work.reached[cell] = true;
    work.stack[work.top++] = static_cast<int16_t>(cell);
}

// The block-local coordinates of the neighbour's cell on side d at (u, v)
// and depth (0 the touching layer, 1 the one behind it).
void NeighbourCell(int d, int u, int v, int depth, int c[3]) {
    const int axis = d / 2;
    c[axis] = d % 2 == 0 ? depth : kModelSide - 1 - depth;
    c[(axis + 1) % 3] = u;
    c[(axis + 2) % 3] = v;
}

// Marks the touching layer of side d open where its sub-voxel shows, and
// starts the flood where the open space leads beyond what is looked at:
// no neighbour there, a neighbour that hides nothing or shows a hole, the
// layer's rim (it borders the blocks beside the neighbour), or an open cell
// behind it.
void SeedSide(const CacheBuild& build, int d, VoidWork& work) {
    const CacheNeighbour& n = build.neighbours[d];
    for (int v = 0; v < kModelSide; ++v) {
        for (int u = 0; u < kModelSide; ++u) {
            const int cell = TouchCell(d, u, v);
            int c[3];
            NeighbourCell(d, u, v, 0, c);
            const int shows = n.present ? NeighbourTest(n, c[0], c[1], c[2]) : kShown;
            work.open[cell] = shows != kHidden;
            if (!work.open[cell]) continue;
            const bool rim = u == 0 || v == 0 || u == kModelSide - 1 || v == kModelSide - 1;
            NeighbourCell(d, u, v, 1, c);
            if (!n.present || shows == kHole || rim || NeighbourTest(n, c[0], c[1], c[2]) != kHidden) {
                Reach(work, cell);
            }
        }
    }
}

// The open cells next to one: inside the block, across a side into the
// touching layer, and within a touching layer.
void Spread(VoidWork& work, int cell) {
    if (cell < kModelVoxels) {
        const int c[3] = {cell & 15, (cell >> 4) & 15, cell >> 8};
        constexpr int kStride[3] = {1, kModelSide, kLayerCells};
        for (int d = 0; d < FaceDirectionCount; ++d) {
            const int axis = d / 2, step = d % 2 == 0 ? 1 : -1, next = c[axis] + step;
            if (next >= 0 && next < kModelSide) {
                Reach(work, cell + step * kStride[axis]);
            } else {
                Reach(work, TouchCell(d, c[(axis + 1) % 3], c[(axis + 2) % 3]));
            }
        }
        return;
    }
    const int d = (cell - kModelVoxels) / kLayerCells, at = (cell - kModelVoxels) % kLayerCells;
    const int u = at % kModelSide, v = at / kModelSide;
    int c[3];
    NeighbourCell(d, u, v, 0, c);
    // The touching cell's own side of the block: the block's outer layer.
    c[d / 2] = d % 2 == 0 ? kModelSide - 1 : 0;
    Reach(work, c[0] + kModelSide * (c[1] + kModelSide * c[2]));
    if (u > 0) Reach(work, cell - 1);
    if (u < kModelSide - 1) Reach(work, cell + 1);
    if (v > 0) Reach(work, cell - kModelSide);
    if (v < kModelSide - 1) Reach(work, cell + kModelSide);
}

}  // namespace

void ShutEnclosedSpace(const CacheBuild& build, bool solid[kModelVoxels],
                       bool sealed[FaceDirectionCount][kModelSide * kModelSide]) {
    VoidWork& work = Voids;
    work.top = 0;
    for (int k = 0; k < kModelVoxels; ++k) {
        work.open[k] = !solid[k];
        work.reached[k] = false;
    }
    for (int k = kModelVoxels; k < kFloodCells; ++k) work.reached[k] = false;
    for (int d = 0; d < FaceDirectionCount; ++d) SeedSide(build, d, work);
    while (work.top > 0) Spread(work, work.stack[--work.top]);
    for (int k = 0; k < kModelVoxels; ++k) solid[k] = solid[k] || !work.reached[k];
    for (int d = 0; d < FaceDirectionCount; ++d) {
        for (int k = 0; k < kLayerCells; ++k) {
            sealed[d][k] = sealed[d][k] || !work.reached[TouchCell(d, 0, 0) + k];
        }
    }
}
