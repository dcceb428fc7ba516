// The exposed faces of a built cache, merged into rectangles by occupancy:
// a flat side of a block becomes one quad whose colours come from its
// texels instead of 256 cubes. A face is exposed exactly when the cell
// beyond it lets it be seen: inside the block when that cell neither holds
// a drawn voxel nor is solid model, across a block side when the
// neighbour's touching sub-voxels do not all hide it (as the sub-voxel
// visibility decides). Faces that nothing could ever show are left out.
#include <algorithm>
#include <cstring>

#include "voxel/block_cache.h"
#include "voxel/block_cache_build.h"

namespace {

// Per face level: the cell edge in sub-voxels and the cache list it draws.
constexpr int kEdges[FaceLevelCount] = {1, 2, 4};
constexpr int kLists[FaceLevelCount] = {MeshFineOpaque, MeshMedium, MeshCoarse};
constexpr int kMostQuads = FaceDirectionCount * kModelVoxels;

// The working area of one build; each building thread has its own.
struct FaceWork {
    bool solid[kModelVoxels];                                                // block-local x + 16 y + 256 z
    bool sealed[FaceDirectionCount][kModelSide * kModelSide];                // touching sub-voxel hides: u + 16 v
    int16_t cell[kModelVoxels];                                              // colour index of a drawn cell, -1 none
    bool closed[kModelVoxels];                                               // the cell hides a face toward it
    int16_t masks[FaceDirectionCount][kModelSide][kModelSide * kModelSide];  // exposed faces, u + side v
    bool layerUsed[FaceDirectionCount][kModelSide];
    FaceQuad quads[kMostQuads];
    CacheColour texels[kMostQuads];
};
thread_local FaceWork Work;

int CellIndex(int side, const int c[3]) { return c[0] + side * (c[1] + side * c[2]); }

void MarkSolid(const CacheBuild& build, FaceWork& work) {
    const Orientation& o = build.orientation;
    for (int z = 0; z < kModelSide; ++z) {
        for (int y = 0; y < kModelSide; ++y) {
            for (int x = 0; x < kModelSide; ++x) {
                const int index = o.Base + o.StepX * x + o.StepY * y + o.StepZ * z;
                work.solid[x + kModelSide * (y + kModelSide * z)] = !OpenValue(build, build.model[index].opacity);
            }
        }
    }
}

// Across side d the neighbour's touching sub-voxel, for (u, v) on that side.
void MarkSealed(const CacheBuild& build, FaceWork& work) {
    for (int d = 0; d < FaceDirectionCount; ++d) {
        const int axis = d / 2;
        const CacheNeighbour& n = build.neighbours[d];
        for (int v = 0; v < kModelSide; ++v) {
            for (int u = 0; u < kModelSide; ++u) {
                int c[3];
                c[axis] = d % 2 == 0 ? 0 : kModelSide - 1;
                c[(axis + 1) % 3] = u;
                c[(axis + 2) % 3] = v;
                work.sealed[d][u + kModelSide * v] = n.present && NeighbourTest(n, c[0], c[1], c[2]) == kHidden;
            }
        }
    }
}

// Whether every sub-voxel of the cell (cx, cy, cz) of edge edge is solid.
bool AllSolid(const FaceWork& work, int edge, int cx, int cy, int cz) {
    for (int z = cz * edge; z < (cz + 1) * edge; ++z) {
        for (int y = cy * edge; y < (cy + 1) * edge; ++y) {
            const bool* row = work.solid + kModelSide * (y + kModelSide * z);
            for (int x = cx * edge; x < (cx + 1) * edge; ++x) {
                if (!row[x]) return false;
            }
        }
    }
    return true;
}

// Which cells of the level are drawn (with their colour), and which hide a
// face toward them: drawn ones, and those whose sub-voxels are all solid.
void MarkCells(const CacheLists& lists, int level, FaceWork& work) {
    const int edge = kEdges[level];
    const int side = kModelSide / edge;
    const int list = kLists[level];
    std::fill(work.cell, work.cell + side * side * side, int16_t{-1});
    for (int i = 0; i < lists.count[list]; ++i) {
        const CacheVoxel& v = lists.voxels[list][i];
        const int c[3] = {v.X / edge, v.Y / edge, v.Z / edge};
        work.cell[CellIndex(side, c)] = static_cast<int16_t>(i);
    }
    if (edge == 1) {
        for (int k = 0; k < kModelVoxels; ++k) work.closed[k] = work.cell[k] >= 0 || work.solid[k];
        return;
    }
    for (int k = 0; k < side * side * side; ++k) {
        work.closed[k] = work.cell[k] >= 0 || AllSolid(work, edge, k % side, (k / side) % side, k / (side * side));
    }
}

// Whether every touching sub-voxel under a cell's face on side d hides it.
bool SealedUnder(const FaceWork& work, int d, int edge, int u, int v) {
    for (int j = 0; j < edge; ++j) {
        for (int i = 0; i < edge; ++i) {
            if (!work.sealed[d][u * edge + i + kModelSide * (v * edge + j)]) return false;
        }
    }
    return true;
}

// Index steps of a level's cell grid along the x, y and z axes.
struct Strides {
    int of[3];
};

// Marks every exposed face of the level's drawn cells in the mask of its
// direction and layer; notes which layers got any.
void MaskFaces(const CacheLists& lists, int level, FaceWork& work) {
    const int edge = kEdges[level];
    const int side = kModelSide / edge;
    const Strides strides{{1, side, side * side}};
    std::fill(&work.masks[0][0][0], &work.masks[0][0][0] + sizeof(work.masks) / sizeof(int16_t), int16_t{-1});
    std::fill(&work.layerUsed[0][0], &work.layerUsed[0][0] + sizeof(work.layerUsed), false);
    const int list = kLists[level];
    for (int i = 0; i < lists.count[list]; ++i) {
        const CacheVoxel& voxel = lists.voxels[list][i];
        const int c[3] = {voxel.X / edge, voxel.Y / edge, voxel.Z / edge};
        const int at = CellIndex(side, c);
        for (int d = 0; d < FaceDirectionCount; ++d) {
            const int axis = d / 2, u = c[(axis + 1) % 3], v = c[(axis + 2) % 3];
            const int next = c[axis] + (d % 2 == 0 ? 1 : -1);
            const bool inside = next >= 0 && next < side;
            const bool hidden =
                inside ? work.closed[at + (next - c[axis]) * strides.of[axis]] : SealedUnder(work, d, edge, u, v);
            if (hidden) continue;
            work.masks[d][c[axis]][u + side * v] = static_cast<int16_t>(i);
            work.layerUsed[d][c[axis]] = true;
        }
    }
}

thread_local CornerGrid Corners;

// Greedy rectangles over one layer's mask: widest run first, then as many
// rows as the run fits. Appends quads and their texels.
void MergeLayer(const CacheBuild& build, const CacheLists& lists, int level, int d, int layer, int16_t* mask,
                int& quads, int& texels) {
    const int side = kModelSide / kEdges[level];
    const CacheColour* colours = lists.colours[kLists[level]];
    const LayerShade shade = build.cornerShade ? ShadeOfLayer(Corners, d, layer) : LayerShade{};
    for (int v = 0; v < side; ++v) {
        for (int u = 0; u < side; ++u) {
            if (mask[u + side * v] < 0) continue;
            int w = 1;
            while (u + w < side && mask[u + w + side * v] >= 0) ++w;
            int h = 1;
            while (v + h < side && std::all_of(mask + u + side * (v + h), mask + u + w + side * (v + h),
                                               [](int16_t m) { return m >= 0; })) {
                ++h;
            }
            Work.quads[quads++] =
                FaceQuad{static_cast<uint8_t>(layer),  static_cast<uint8_t>(u), static_cast<uint8_t>(v),
                         static_cast<uint8_t>(w),      static_cast<uint8_t>(h), 0,
                         static_cast<uint16_t>(texels)};
            for (int j = 0; j < h; ++j) {
                for (int i = 0; i < w; ++i) {
                    int16_t& m = mask[u + i + side * (v + j)];
                    const uint8_t around = build.cornerShade ? CornersAround(shade, u + i, v + j) : 0;
                    Work.texels[texels++] = build.star.lit || around != 0
                                                ? FaceTexel(build, lists, kLists[level], m, d, around)
                                                : colours[m];
                    m = -1;
                }
            }
        }
    }
}

void BuildLevel(const CacheBuild& build, const CacheLists& lists, int level, FaceMesh& faces) {
    MarkCells(lists, level, Work);
    MaskFaces(lists, level, Work);
    if (build.cornerShade) PrepareCornerGrid(build, kEdges[level], Work.closed, Corners);
    const int side = kModelSide / kEdges[level];
    int quads = 0, texels = 0;
    for (int d = 0; d < FaceDirectionCount; ++d) {
        faces.QuadStart[d] = static_cast<uint16_t>(quads);
        faces.TexelStart[d] = static_cast<uint16_t>(texels);
        for (int layer = 0; layer < side; ++layer) {
            if (Work.layerUsed[d][layer])
                MergeLayer(build, lists, level, d, layer, Work.masks[d][layer], quads, texels);
        }
    }
    faces.QuadStart[FaceDirectionCount] = static_cast<uint16_t>(quads);
    faces.TexelStart[FaceDirectionCount] = static_cast<uint16_t>(texels);
    faces.Quads = new FaceQuad[quads + 1];
    faces.Texels = new CacheColour[texels + 1];
    std::memcpy(faces.Quads, Work.quads, quads * sizeof(FaceQuad));
    std::memcpy(faces.Texels, Work.texels, texels * sizeof(CacheColour));
}

// The sides whose touching sub-voxels do not all hide them (after MarkSealed).
uint8_t OpenSides(const FaceWork& work) {
    uint8_t open = 0;
    for (int d = 0; d < FaceDirectionCount; ++d) {
        const bool* sealed = work.sealed[d];
        if (!std::all_of(sealed, sealed + kModelSide * kModelSide, [](bool s) { return s; })) {
            open |= static_cast<uint8_t>(1u << d);
        }
    }
    return open;
}

}  // namespace

void BuildFaces(const CacheBuild& build, const CacheLists& lists, MeshCache& mesh) {
    const bool walked = lists.count[MeshFineOpaque] + lists.count[MeshMedium] > 0;
    MarkSealed(build, Work);
    if (walked) {
        MarkSolid(build, Work);
        if (HideEnclosedFaces) ShutEnclosedSpace(build, Work.solid, Work.sealed);
    }
    mesh.OpenSides = OpenSides(Work);
    for (int level = 0; level < FaceLevelCount; ++level) {
        FaceMesh& faces = mesh.Faces[level];
        faces = FaceMesh{};
        if (walked) {
            BuildLevel(build, lists, level, faces);
        } else {
            faces.Quads = new FaceQuad[1];
            faces.Texels = new CacheColour[1];
        }
    }
}
