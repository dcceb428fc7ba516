// The coarser levels of a cache build: 2x2x2 cells of fine voxels merge into
// medium voxels, 2x2x2 medium cells into coarse ones, and the coarse colours
// average into the block colour. Both merges reuse the maps of the walk.
#include <algorithm>

#include "core/helpers.h"
#include "voxel/block_cache_build.h"

namespace {

// A translucent fine voxel counts in a medium cell only above this alpha.
constexpr uint8_t kMergeAlphaAbove = 150;

int ModelIndexAt(const Orientation& o, int x, int y, int z) {
    return o.Base + o.StepX * x + o.StepY * y + o.StepZ * z;
}

struct ColourSum {
    int r = 0, g = 0, b = 0, n = 0;
    void Add(const CacheColour& c) {
        r += c.R;
        g += c.G;
        b += c.B;
        ++n;
    }
    CacheColour Average() const {
        return CacheColour{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                           static_cast<uint8_t>(b / n), 255};
    }
};

void AppendMerged(CacheLists& lists, int list, int a, int b, int c, int modelIndex,
                  const CacheColour& colour) {
    const int n = lists.count[list]++;
    lists.voxels[list][n] = CacheVoxel{static_cast<int8_t>(a), static_cast<int8_t>(b),
                                       static_cast<int8_t>(c), 0, static_cast<uint16_t>(modelIndex)};
    lists.colours[list][n] = colour;
}

void MergeMedium(const CacheBuild& build, CacheLists& lists) {
    std::fill(std::begin(lists.mediumMap), std::end(lists.mediumMap), int16_t{-1});
    for (int a = 0; a < kModelSide; a += 2) {
        for (int b = 0; b < kModelSide; b += 2) {
            for (int c = 0; c < kModelSide; c += 2) {
                ColourSum sum;
                for (int member = 0; member < 8; ++member) {
                    const int index = ModelIndexAt(build.orientation, a + (member & 1),
                                                   b + ((member >> 1) & 1), c + (member >> 2));
                    const int entry = lists.fineMap[index];
                    if (entry < 0) continue;
                    const int list = entry / kModelVoxels;
                    const CacheColour& colour = lists.colours[list][entry % kModelVoxels];
                    if (list == MeshFineOpaque || colour.A > kMergeAlphaAbove) sum.Add(colour);
                }
                if (sum.n == 0) continue;
                lists.mediumMap[a / 2 + 8 * (b / 2) + 64 * (c / 2)] =
                    static_cast<int16_t>(lists.count[MeshMedium]);
                AppendMerged(lists, MeshMedium, a, b, c, ModelIndexAt(build.orientation, a, b, c),
                             sum.Average());
            }
        }
    }
}

// Merges the coarse cells and answers the sum of their colours.
ColourSum MergeCoarse(const CacheBuild& build, CacheLists& lists) {
    ColourSum total;
    for (int a = 0; a < kModelSide; a += 4) {
        for (int b = 0; b < kModelSide; b += 4) {
            for (int c = 0; c < kModelSide; c += 4) {
                ColourSum sum;
                for (int member = 0; member < 8; ++member) {
                    const int cell = (a / 2 + (member & 1)) + 8 * (b / 2 + ((member >> 1) & 1)) +
                                     64 * (c / 2 + (member >> 2));
                    const int entry = lists.mediumMap[cell];
                    if (entry >= 0) sum.Add(lists.colours[MeshMedium][entry]);
                }
                if (sum.n == 0) continue;
                const CacheColour colour = sum.Average();
                AppendMerged(lists, MeshCoarse, a, b, c, ModelIndexAt(build.orientation, a, b, c),
                             colour);
                total.Add(colour);
            }
        }
    }
    return total;
}

}  // namespace

void MergeLevels(const CacheBuild& build, CacheLists& lists, uint8_t colour[3]) {
    lists.count[MeshMedium] = 0;
    lists.count[MeshCoarse] = 0;
    MergeMedium(build, lists);
    const ColourSum total = MergeCoarse(build, lists);
    if (total.n == 0) return;
    const uint32_t corner = static_cast<uint32_t>(build.x) * build.y * build.z;
    const float f = std::max(0.0f, 1.0f - 2.0f * build.comScruffiness * HashUnit(corner));
    colour[0] = static_cast<uint8_t>((total.r / total.n) * f);
    colour[1] = static_cast<uint8_t>((total.g / total.n) * f);
    colour[2] = static_cast<uint8_t>((total.b / total.n) * f);
}
