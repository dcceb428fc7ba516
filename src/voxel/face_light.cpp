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

// The eight cells around the one a face looks into, on the face's plane,
// as bits: the sides -u, +u, -v, +v, then the corners -u-v, -u+v, +u-v,
// +u+v. The shade of every such pattern is worked out once.
struct ShadeTable {
    float shade[256];
    constexpr ShadeTable() : shade{} {
        for (int mask = 0; mask < 256; ++mask) {
            int open = 0;
            for (int su = 0; su < 2; ++su)
                for (int sv = 0; sv < 2; ++sv) {
                    const int side1 = mask >> su & 1, side2 = mask >> (2 + sv) & 1;
                    const int corner = mask >> (4 + 2 * su + sv) & 1;
                    if (side1 == 0 || side2 == 0) open += 3 - side1 - side2 - corner;
                }
            shade[mask] = 1.0f - kCornerDepth * (1.0f - open / 12.0f);
        }
    }
};
constexpr ShadeTable kShades;

// The border cell's coordinate in the neighbour (a block-local sub-voxel)
// along one axis: a cell at -1 or at side lies in the block below or
// above; beside the block, the middle sub-voxel of the cell stands for it.
int Across(int index, int side, int edge) {
    if (index < 0) return kModelSide - 1;
    if (index >= side) return 0;
    return index * edge + edge / 2;
}

// The border cells that lie in one neighbour: along each axis -1, the
// block's own span, or side, by the neighbour's offset.
void FillBorder(const CacheNeighbour& n, const int offset[3], int side, int edge, CornerGrid& grid) {
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        from[a] = offset[a] < 0 ? -1 : offset[a] > 0 ? side : 0;
        to[a] = offset[a] < 0 ? -1 : offset[a] > 0 ? side : side - 1;
    }
    const int padded = grid.side;
    for (int z = from[2]; z <= to[2]; ++z)
        for (int y = from[1]; y <= to[1]; ++y)
            for (int x = from[0]; x <= to[0]; ++x) {
                const bool solid =
                    NeighbourTest(n, Across(x, side, edge), Across(y, side, edge), Across(z, side, edge)) == kHidden;
                grid.solid[(x + 1) + padded * ((y + 1) + padded * (z + 1))] = solid ? 1 : 0;
            }
}

}  // namespace

void PrepareCornerGrid(const CacheBuild& build, int edge, const bool* closed, CornerGrid& grid) {
    const int side = kModelSide / edge;
    const int padded = side + 2;
    grid.side = padded;
    std::memset(grid.solid, 0, static_cast<size_t>(padded) * padded * padded);
    for (int z = 0; z < side; ++z)
        for (int y = 0; y < side; ++y)
            std::memcpy(&grid.solid[1 + padded * ((y + 1) + padded * (z + 1))], &closed[side * (y + side * z)], side);
    for (int oz = -1; oz <= 1; ++oz)
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                const CacheNeighbour& n = build.ring[RingIndex(ox, oy, oz)];
                // An absent neighbour, or one that shows nothing, hides nothing.
                if (!n.present || !n.oriented || n.model == nullptr) continue;
                const int offset[3] = {ox, oy, oz};
                FillBorder(n, offset, side, edge, grid);
            }
}

LayerShade ShadeOfLayer(const CornerGrid& grid, int d, int layer) {
    const int axis = d / 2;
    const int stride[3] = {1, grid.side, grid.side * grid.side};
    // Cell (layer, 0, 0) of the face's axes, one step out along the face,
    // in the grid with its border.
    const int front =
        (layer + 1 + (d % 2 == 0 ? 1 : -1)) * stride[axis] + stride[(axis + 1) % 3] + stride[(axis + 2) % 3];
    return LayerShade{grid.solid + front, stride[(axis + 1) % 3], stride[(axis + 2) % 3]};
}

CacheColour FaceTexel(const CacheBuild& build, const CacheLists& lists, int list, int m, int d, uint8_t around) {
    const float shade = kShades.shade[around];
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
