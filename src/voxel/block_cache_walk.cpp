// The model walk of a cache build: which sub-voxels show, how they are lit,
// and the emitters that colour them into the fine lists.
#include <algorithm>
#include <cmath>

#include "core/helpers.h"
#include "voxel/block_cache_build.h"

namespace {

constexpr float kByteScale = 0.003921569f;  // 1 / 255
constexpr float kFlashlight[3] = {255.0f, 250.0f, 200.0f};

// Visibility answers of a sub-voxel.
constexpr int kHidden = 0;
constexpr int kShown = 1;
constexpr int kHole = 2;  // against a knocked-out sub-voxel of a damaged neighbour

// Fine lists.
constexpr int kOpaqueList = MeshFineOpaque;
constexpr int kTranslucentList = MeshFineTranslucent;

// Whether a voxel of the block's own model lets its neighbours be seen.
bool OpenValue(const CacheBuild& build, uint8_t value) {
    return value < kOpaqueFrom || (value == kMaterialColourVoxel && build.translucentMaterial);
}

// The touching sub-voxel of a neighbouring block: 1 open, 2 hole, 0 closed.
int NeighbourTest(const CacheNeighbour& n, int cx, int cy, int cz) {
    // A neighbour without a mapping or a model shows nothing, so it hides nothing.
    if (!n.oriented || n.model == nullptr) return kShown;
    const Orientation& o = n.orientation;
    const int index = o.Base + o.StepX * cx + o.StepY * cy + o.StepZ * cz;
    const uint8_t value = n.model[index].opacity;
    if (value == kMaterialColourVoxel) {
        if (n.translucentMaterial) return kShown;
    } else if (value <= kOpaqueFrom) {
        return kShown;
    }
    if (n.state == BlockDamaged && n.damage != nullptr && DamageBitSet(*n.damage, index)) {
        return kHole;
    }
    return kHidden;
}

// Directions examined, in order +y, -y, +z, -z, +x, -x: axis and sign, and
// the neighbour cell crossed when the step leaves the block.
struct Direction {
    int axis;
    int sign;
    int neighbour;
};
constexpr Direction kDirections[6] = {{1, 1, 2}, {1, -1, 3}, {2, 1, 4},
                                      {2, -1, 5}, {0, 1, 0}, {0, -1, 1}};

int SubVoxelVisibility(const CacheBuild& build, int index, const int local[3], uint8_t value) {
    const int steps[3] = {build.orientation.StepX, build.orientation.StepY, build.orientation.StepZ};
    int open = 0;
    int translucentInside = 0;
    for (const Direction& d : kDirections) {
        const int c = local[d.axis] + d.sign;
        if (c >= 0 && c < kModelSide) {
            const uint8_t next = build.model[index + d.sign * steps[d.axis]].opacity;
            if (OpenValue(build, next)) {
                ++open;
                if (next >= 2) ++translucentInside;
            }
            continue;
        }
        const CacheNeighbour& n = build.neighbours[d.neighbour];
        if (!n.present) {
            ++open;
            continue;
        }
        int touch[3] = {local[0], local[1], local[2]};
        touch[d.axis] = d.sign > 0 ? 0 : kModelSide - 1;
        const int answer = NeighbourTest(n, touch[0], touch[1], touch[2]);
        if (answer == kHole) return kHole;
        if (answer == kShown) ++open;
    }
    if (open == 0) return kHidden;
    // Wholly inside glass of its own model: only an opaque voxel still shows.
    if (translucentInside == 6) return OpenValue(build, value) ? kHidden : kShown;
    return kShown;
}

// Light factors at a sub-voxel: the flashlight and the block's lights.
void LightAt(const CacheBuild& build, const int local[3], float factor[3]) {
    const float px = build.x + local[0] * 0.0625f;
    const float py = build.y + local[1] * 0.0625f;
    const float pz = build.z + local[2] * 0.0625f;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    if (build.flashlight) {
        const float u = std::abs(build.viewer[0] - px) + std::abs(build.viewer[1] - py) +
                        std::abs(build.viewer[2] - pz);
        if (u <= 16.0f) {
            const float fade = u > 1.0f ? 1.0f - u / 16.0f : 1.0f;
            for (int c = 0; c < 3; ++c) sum[c] = kFlashlight[c] * fade;
        }
    }
    for (int l = 0; l < build.lightCount; ++l) {
        const float dx = px - build.lightPos[l][0];
        const float dy = py - build.lightPos[l][1];
        const float dz = pz - build.lightPos[l][2];
        const float d = ApproxSqrt(dx * dx + dy * dy + dz * dz);
        if (d > 16.0f) continue;
        const float fade = d > 1.0f ? 1.0f - d / 16.0f : 1.0f;
        for (int c = 0; c < 3; ++c) sum[c] += fade * build.lightColour[l][c];
    }
    for (int c = 0; c < 3; ++c) factor[c] = sum[c] > 255.0f ? 1.0f : sum[c] * kByteScale;
}

uint8_t ToByte(float value) {
    const int v = static_cast<int>(value);
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// Brightness bases of the emitters: for material-coloured voxels (254) and
// for voxels in their own colour.
struct Bases {
    float material;
    float own;
};
constexpr Bases kOpaqueBases{1.0f, 1.0f};
constexpr Bases kTranslucentBases{0.2f, 0.6f};
constexpr Bases kHoleBases{0.45f, 0.65f};

// Channel colours of one voxel, before the light.
void ShadedColour(const CacheBuild& build, const ModelVoxel& voxel, float h, Bases bases,
                  float out[3]) {
    if (voxel.opacity == kMaterialColourVoxel) {
        const float brightness = voxel.red == 0 ? 0.4f : voxel.red / 255.0f;
        const float r = std::max(0.0f, bases.material - h * build.matScruffiness) * brightness;
        out[0] = r * build.material->red;
        out[1] = r * build.material->green;
        out[2] = r * build.material->blue;
    } else {
        const float r = std::max(0.0f, bases.own - h * build.comScruffiness);
        out[0] = r * voxel.red;
        out[1] = r * voxel.green;
        out[2] = r * voxel.blue;
    }
}

void Append(CacheLists& lists, int list, int index, const int local[3], const float colour[3],
            uint8_t alpha) {
    const int n = lists.count[list]++;
    lists.voxels[list][n] = CacheVoxel{static_cast<int8_t>(local[0]), static_cast<int8_t>(local[1]),
                                       static_cast<int8_t>(local[2]), 0,
                                       static_cast<uint16_t>(index)};
    lists.colours[list][n] = CacheColour{ToByte(colour[0]), ToByte(colour[1]), ToByte(colour[2]), alpha};
    lists.fineMap[index] = static_cast<int16_t>(list * kModelVoxels + n);
}

void EmitLit(const CacheBuild& build, CacheLists& lists, int list, Bases bases, int index,
             const int local[3], const ModelVoxel& voxel) {
    const float h = HashUnit(build.seed * static_cast<uint32_t>(index));
    float colour[3];
    float light[3];
    ShadedColour(build, voxel, h, bases, colour);
    LightAt(build, local, light);
    for (int c = 0; c < 3; ++c) colour[c] *= light[c];
    uint8_t alpha = 255;
    if (list == kTranslucentList) {
        if (voxel.opacity == kMaterialColourVoxel) {
            const float opacity = build.material->opacity;
            alpha = ToByte(opacity + (1.0f - voxel.red / 255.0f) * (255.0f - opacity));
        } else {
            alpha = voxel.opacity;
        }
    }
    Append(lists, list, index, local, colour, alpha);
}

void EmitPreview(const CacheBuild& build, CacheLists& lists, int index, const int local[3],
                 const ModelVoxel& voxel) {
    const bool material = voxel.opacity == kMaterialColourVoxel;
    float colour[3];
    if (build.previewAlpha > 199) {
        colour[0] = material ? build.material->red : voxel.red;
        colour[1] = material ? build.material->green : voxel.green;
        colour[2] = material ? build.material->blue : voxel.blue;
    } else {
        ShadedColour(build, voxel, HashUnit(build.seed * static_cast<uint32_t>(index)),
                     kTranslucentBases, colour);
    }
    const uint8_t own = material ? build.material->opacity : voxel.opacity;
    Append(lists, kTranslucentList, index, local, colour, std::min(build.previewAlpha, own));
}

}  // namespace

void WalkModel(const CacheBuild& build, CacheLists& lists) {
    for (int i = 0; i < kModelVoxels;) {
        const ModelVoxel& voxel = build.visibleModel[i];
        // Runs of dropped voxels carry their length - 1 on their first record.
        i += voxel.skip + 1;
        if (voxel.opacity == 0) continue;
        const int index = i - voxel.skip - 1;
        int local[3];
        LocalFromModel(build.facing, build.rotation, index, local[0], local[1], local[2]);
        const int shown = SubVoxelVisibility(build, index, local, voxel.opacity);
        if (shown == kHidden) continue;
        if (build.preview) {
            if (voxel.opacity != 1) EmitPreview(build, lists, index, local, voxel);
        } else if (shown == kHole) {
            EmitLit(build, lists, kOpaqueList, kHoleBases, index, local, voxel);
        } else if (voxel.opacity == 1) {
            continue;  // occupied but never drawn
        } else if (OpenValue(build, voxel.opacity)) {
            EmitLit(build, lists, kTranslucentList, kTranslucentBases, index, local, voxel);
        } else {
            EmitLit(build, lists, kOpaqueList, kOpaqueBases, index, local, voxel);
        }
    }
}
