// The coarser levels of a cache build: 2x2x2 cells of fine voxels merge into
// medium voxels, 2x2x2 medium cells into coarse ones, and the coarse colours
// average into the block colour. Each level is summed per cell in one run
// over the finer list, then the cells are read out in order (x outermost,
// z innermost); the model is not looked at again.
#include <algorithm>
#include <cstring>

#include "core/helpers.h"
#include "voxel/block_cache_build.h"

namespace {

// A translucent fine voxel counts in a medium cell only above this alpha.
constexpr uint8_t kMergeAlphaAbove = 150;

// Exact sum / n for sums up to 8 x 255 and n from 1 to 8 by a multiply: a
// division per channel and cell would be a good part of the whole build.
constexpr uint32_t kReciprocal[9] = {0, 65536, 32768, 21846, 16384, 13108, 10923, 9363, 8192};

inline uint8_t Divide(int sum, int n) {
    return static_cast<uint8_t>((static_cast<uint32_t>(sum) * kReciprocal[n]) >> 16);
}

struct ColourSum {
    int r = 0, g = 0, b = 0, n = 0;
    void Add(const CacheColour& c) {
        r += c.R;
        g += c.G;
        b += c.B;
        ++n;
    }
    // For at most eight members.
    CacheColour Average() const { return CacheColour{Divide(r, n), Divide(g, n), Divide(b, n), 255}; }
};

// Cell sums of one level: side cells per axis, cell (i, j, k) at i + side j
// + side^2 k. The colours, and while the star shines the unlit colours and
// the lamps' light too.
thread_local ColourSum Cells[512];
thread_local ColourSum UnlitCells[512];
thread_local ColourSum LampCells[512];

int ModelIndexAt(const Orientation& o, int x, int y, int z) { return o.Base + o.StepX * x + o.StepY * y + o.StepZ * z; }

void ClearCells(const CacheBuild& build, int count) {
    std::fill(Cells, Cells + count, ColourSum{});
    if (!build.star.lit) return;
    std::fill(UnlitCells, UnlitCells + count, ColourSum{});
    std::fill(LampCells, LampCells + count, ColourSum{});
}

void SumInto(const CacheBuild& build, const CacheLists& lists, int list, int shift, int side, uint8_t alphaAbove) {
    for (int i = 0; i < lists.count[list]; ++i) {
        const CacheColour& colour = lists.colours[list][i];
        if (colour.A <= alphaAbove) continue;
        const CacheVoxel& v = lists.voxels[list][i];
        const int cell = (v.X >> shift) + side * (v.Y >> shift) + side * side * (v.Z >> shift);
        Cells[cell].Add(colour);
        if (build.star.lit) {
            UnlitCells[cell].Add(lists.unlit[list][i]);
            LampCells[cell].Add(lists.lamps[list][i]);
        }
    }
}

// Reads the cells of edge (2 or 4 sub-voxels) out into list, in order;
// answers the sum of the colours written.
ColourSum ReadOut(const CacheBuild& build, CacheLists& lists, int list, int edge) {
    const int side = kModelSide / edge;
    ColourSum total;
    for (int a = 0; a < side; ++a) {
        for (int b = 0; b < side; ++b) {
            for (int c = 0; c < side; ++c) {
                const int cell = a + side * b + side * side * c;
                const ColourSum& sum = Cells[cell];
                if (sum.n == 0) continue;
                const CacheColour colour = sum.Average();
                const int n = lists.count[list];
                if (build.star.lit) {
                    lists.unlit[list][n] = UnlitCells[cell].Average();
                    lists.lamps[list][n] = LampCells[cell].Average();
                }
                lists.count[list]++;
                lists.voxels[list][n] = CacheVoxel{
                    static_cast<int8_t>(a * edge), static_cast<int8_t>(b * edge), static_cast<int8_t>(c * edge), 0,
                    static_cast<uint16_t>(ModelIndexAt(build.orientation, a * edge, b * edge, c * edge))};
                lists.colours[list][n] = colour;
                total.r += colour.R;
                total.g += colour.G;
                total.b += colour.B;
                ++total.n;
            }
        }
    }
    return total;
}

}  // namespace

void MergeLevels(const CacheBuild& build, CacheLists& lists, uint8_t colour[3]) {
    lists.count[MeshMedium] = 0;
    lists.count[MeshCoarse] = 0;
    ClearCells(build, 512);
    SumInto(build, lists, MeshFineOpaque, 1, 8, 0);
    SumInto(build, lists, MeshFineTranslucent, 1, 8, kMergeAlphaAbove);
    ReadOut(build, lists, MeshMedium, 2);
    ClearCells(build, 64);
    SumInto(build, lists, MeshMedium, 2, 4, 0);
    const ColourSum total = ReadOut(build, lists, MeshCoarse, 4);
    if (total.n == 0) return;
    const uint32_t corner = static_cast<uint32_t>(build.x) * build.y * build.z;
    const float f = std::max(0.0f, 1.0f - 2.0f * build.comScruffiness * HashUnit(corner));
    colour[0] = static_cast<uint8_t>((total.r / total.n) * f);
    colour[1] = static_cast<uint8_t>((total.g / total.n) * f);
    colour[2] = static_cast<uint8_t>((total.b / total.n) * f);
}
