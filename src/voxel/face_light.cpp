// The light a face of a built cache takes beyond its voxel's own: the
// star's from the face's direction, and the shading of its corners (the
// usual rule for voxels: a corner between two solid cells gets no light
// from around it, else one share for each of the three cells beside it that
// is open), baked into the face's texel.
#include <algorithm>
#include <cstring>

#include "voxel/block_cache_build.h"

namespace {

// How far a face whose corners are all closed in is darkened.
constexpr float kCornerDepth = 0.6f;

// The border cell's coordinate in the neighbour (a block-local sub-voxel)
// along one axis, and which neighbour it lies in: a cell at -1 or at side
// lies in the block below or above; inside, the middle sub-voxel of the
// cell stands for it.
int Across(int index, int side, int edge, int& offset) {
    offset = index < 0 ? -1 : index >= side ? 1 : 0;
    if (offset < 0) return kModelSide - 1;
    if (offset > 0) return 0;
    return index * edge + edge / 2;
}

bool BorderSolid(const CacheBuild& build, int side, int edge, const int cell[3]) {
    int offset[3], sub[3];
    for (int a = 0; a < 3; ++a) sub[a] = Across(cell[a], side, edge, offset[a]);
    const CacheNeighbour& n = build.ring[RingIndex(offset[0], offset[1], offset[2])];
    return n.present && NeighbourTest(n, sub[0], sub[1], sub[2]) == kHidden;
}

}  // namespace

void PrepareCornerGrid(const CacheBuild& build, int edge, const bool* closed, CornerGrid& grid) {
    const int side = kModelSide / edge;
    const int padded = side + 2;
    grid.side = padded;
    for (int z = -1; z <= side; ++z)
        for (int y = -1; y <= side; ++y)
            for (int x = -1; x <= side; ++x) {
                const bool inside = x >= 0 && x < side && y >= 0 && y < side && z >= 0 && z < side;
                const int cell[3] = {x, y, z};
                const bool solid = inside ? closed[x + side * (y + side * z)] : BorderSolid(build, side, edge, cell);
                grid.solid[(x + 1) + padded * ((y + 1) + padded * (z + 1))] = solid ? 1 : 0;
            }
}

float CornerShade(const CornerGrid& grid, int d, const int cell[3]) {
    const int axis = d / 2;
    const int stride[3] = {1, grid.side, grid.side * grid.side};
    // The cell the face looks into, then steps along the face's two axes.
    const int front = (cell[0] + 1) * stride[0] + (cell[1] + 1) * stride[1] + (cell[2] + 1) * stride[2] +
                      (d % 2 == 0 ? 1 : -1) * stride[axis];
    const int du = stride[(axis + 1) % 3], dv = stride[(axis + 2) % 3];
    const uint8_t* s = grid.solid;
    int open = 0;
    for (int su = -1; su <= 1; su += 2)
        for (int sv = -1; sv <= 1; sv += 2) {
            const int side1 = s[front + su * du], side2 = s[front + sv * dv], corner = s[front + su * du + sv * dv];
            if (side1 == 0 || side2 == 0) open += 3 - side1 - side2 - corner;
        }
    return 1.0f - kCornerDepth * (1.0f - open / 12.0f);
}

CacheColour FaceTexel(const CacheBuild& build, const CacheLists& lists, int list, int m, int d, float shade) {
    CacheColour texel = lists.colours[list][m];
    if (build.star.lit) {
        const CacheColour& unlit = lists.unlit[list][m];
        const CacheColour& lamps = lists.lamps[list][m];
        const float* star = build.star.face[d];
        texel.R = static_cast<uint8_t>(unlit.R * AddStarLight(lamps.R / 255.0f, star[0]));
        texel.G = static_cast<uint8_t>(unlit.G * AddStarLight(lamps.G / 255.0f, star[1]));
        texel.B = static_cast<uint8_t>(unlit.B * AddStarLight(lamps.B / 255.0f, star[2]));
    }
    if (shade < 1.0f) {
        texel.R = static_cast<uint8_t>(texel.R * shade);
        texel.G = static_cast<uint8_t>(texel.G * shade);
        texel.B = static_cast<uint8_t>(texel.B * shade);
    }
    return texel;
}
