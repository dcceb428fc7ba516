// The model walk of a cache build: which sub-voxels show, how they are lit,
// and the emitters that colour them into the fine lists.
#include <algorithm>
#include <cmath>

#include "core/helpers.h"
#include "voxel/block_cache_build.h"

namespace {

constexpr float kByteScale = 0.003921569f;  // 1 / 255
constexpr float kFlashlight[3] = {255.0f, 250.0f, 200.0f};

// Fine lists.
constexpr int kOpaqueList = MeshFineOpaque;
constexpr int kTranslucentList = MeshFineTranslucent;

// Directions examined, in order +y, -y, +z, -z, +x, -x: axis and sign, and
// the neighbour cell crossed when the step leaves the block.
struct Direction {
    int axis;
    int sign;
    int neighbour;
};
constexpr Direction kDirections[6] = {{1, 1, 2}, {1, -1, 3}, {2, 1, 4}, {2, -1, 5}, {0, 1, 0}, {0, -1, 1}};

// Whether the neighbour in direction d lets the sub-voxel be seen.
bool OpenToward(const CacheBuild& build, const Direction& d, int index, const int local[3]) {
    const int c = local[d.axis] + d.sign;
    if (c >= 0 && c < kModelSide) return OpenValue(build, build.model[index + d.sign * build.step[d.axis]].opacity);
    const CacheNeighbour& n = build.neighbours[d.neighbour];
    if (!n.present) return true;
    const int across = d.sign > 0 ? 0 : kModelSide - 1;
    return NeighbourTest(n, d.axis == 0 ? across : local[0], d.axis == 1 ? across : local[1],
                         d.axis == 2 ? across : local[2]) == kShown;
}

int SubVoxelVisibility(const CacheBuild& build, int index, const int local[3], uint8_t value) {
    // On the block's surface the glass rule cannot apply, and without a
    // damaged neighbour there is no hole: the first open side decides.
    const bool surface =
        local[0] == 0 || local[0] == 15 || local[1] == 0 || local[1] == 15 || local[2] == 0 || local[2] == 15;
    if (surface && !build.damagedNeighbour) {
        for (const Direction& d : kDirections) {
            if (OpenToward(build, d, index, local)) return kShown;
        }
        return kHidden;
    }
    int open = 0;
    int translucentInside = 0;
    for (const Direction& d : kDirections) {
        const int c = local[d.axis] + d.sign;
        if (c >= 0 && c < kModelSide) {
            const uint8_t next = build.model[index + d.sign * build.step[d.axis]].opacity;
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
        // The touching sub-voxel of the neighbour, across the crossed face.
        const int across = d.sign > 0 ? 0 : kModelSide - 1;
        const int answer = NeighbourTest(n, d.axis == 0 ? across : local[0], d.axis == 1 ? across : local[1],
                                         d.axis == 2 ? across : local[2]);
        if (answer == kHole) return kHole;
        if (answer == kShown) ++open;
    }
    if (open == 0) return kHidden;
    // Wholly inside glass of its own model: only an opaque voxel still shows.
    if (translucentInside == 6) return OpenValue(build, value) ? kHidden : kShown;
    return kShown;
}

// A colour or light triple. Kept as named fields returned by value: the
// build runs this per sub-voxel, and small arrays on the stack cost it a
// store-forwarding stall each time they are reread.
struct Rgb {
    float r, g, b;
};

// Light factors at a sub-voxel: the flashlight and the block's lights.
Rgb LightAt(const CacheBuild& build, const int local[3]) {
    const float px = build.x + local[0] * 0.0625f;
    const float py = build.y + local[1] * 0.0625f;
    const float pz = build.z + local[2] * 0.0625f;
    Rgb sum{0.0f, 0.0f, 0.0f};
    if (build.flashlight) {
        const float u =
            std::abs(build.viewer[0] - px) + std::abs(build.viewer[1] - py) + std::abs(build.viewer[2] - pz);
        if (u <= 16.0f) {
            const float fade = u > 1.0f ? 1.0f - u / 16.0f : 1.0f;
            sum = Rgb{kFlashlight[0] * fade, kFlashlight[1] * fade, kFlashlight[2] * fade};
        }
    }
    // A sub-voxel on the block's surface takes only the lights of its faces.
    uint8_t faces = 0;
    for (int a = 0; a < 3; ++a) {
        if (local[a] == kModelSide - 1) faces |= FaceBit(a, 1);
        if (local[a] == 0) faces |= FaceBit(a, -1);
    }
    for (int l = 0; l < build.lightCount; ++l) {
        if (faces != 0 && (build.lightFaces[l] & faces) == 0) continue;
        const float dx = px - build.lightPos[l][0];
        const float dy = py - build.lightPos[l][1];
        const float dz = pz - build.lightPos[l][2];
        const float d = ApproxSqrt(dx * dx + dy * dy + dz * dz);
        if (d > 16.0f) continue;
        const float fade = d > 1.0f ? 1.0f - d / 16.0f : 1.0f;
        sum.r += fade * build.lightColour[l][0];
        sum.g += fade * build.lightColour[l][1];
        sum.b += fade * build.lightColour[l][2];
    }
    auto factor = [](float v) { return v > 255.0f ? 1.0f : v * kByteScale; };
    return Rgb{factor(sum.r), factor(sum.g), factor(sum.b)};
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

// Channel colours of one voxel, before the light. Inlined: as a call its
// result goes through the stack for every sub-voxel.
[[gnu::always_inline]] inline Rgb ShadedColour(const CacheBuild& build, const ModelVoxel& voxel, float h, Bases bases) {
    if (voxel.opacity == kMaterialColourVoxel) {
        const float brightness = voxel.red == 0 ? 0.4f : voxel.red / 255.0f;
        const float r = std::max(0.0f, bases.material - h * build.matScruffiness) * brightness;
        return Rgb{r * build.material->red, r * build.material->green, r * build.material->blue};
    }
    const float r = std::max(0.0f, bases.own - h * build.comScruffiness);
    return Rgb{r * voxel.red, r * voxel.green, r * voxel.blue};
}

void Append(CacheLists& lists, int list, int index, const int local[3], Rgb colour, uint8_t alpha) {
    const int n = lists.count[list]++;
    lists.voxels[list][n] = CacheVoxel{static_cast<int8_t>(local[0]), static_cast<int8_t>(local[1]),
                                       static_cast<int8_t>(local[2]), 0, static_cast<uint16_t>(index)};
    lists.colours[list][n] = CacheColour{ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), alpha};
}

// While the star shines, the next voxel of the list keeps its colour before
// any light and the lamps' light on it, for its faces to add the star's.
void KeepUnlit(CacheLists& lists, int list, Rgb colour, Rgb light) {
    const int n = lists.count[list];
    lists.unlit[list][n] = CacheColour{ToByte(colour.r), ToByte(colour.g), ToByte(colour.b), 255};
    lists.lamps[list][n] =
        CacheColour{ToByte(light.r * 255.0f), ToByte(light.g * 255.0f), ToByte(light.b * 255.0f), 255};
}

void EmitLit(const CacheBuild& build, CacheLists& lists, int list, Bases bases, int index, const int local[3],
             const ModelVoxel& voxel) {
    const float h = HashUnit(build.seed * static_cast<uint32_t>(index));
    const Rgb shaded = ShadedColour(build, voxel, h, bases);
    Rgb light = LightAt(build, local);
    if (build.star.lit) {
        KeepUnlit(lists, list, shaded, light);
        // A voxel drawn as a cube shows no one direction: its brightest face's light.
        light = Rgb{AddStarLight(light.r, build.star.cube[0]), AddStarLight(light.g, build.star.cube[1]),
                    AddStarLight(light.b, build.star.cube[2])};
    }
    uint8_t alpha = 255;
    if (list == kTranslucentList) {
        if (voxel.opacity == kMaterialColourVoxel) {
            const float opacity = build.material->opacity;
            alpha = ToByte(opacity + (1.0f - voxel.red / 255.0f) * (255.0f - opacity));
        } else {
            alpha = voxel.opacity;
        }
    }
    Append(lists, list, index, local, Rgb{shaded.r * light.r, shaded.g * light.g, shaded.b * light.b}, alpha);
}

// A voxel of its own colour in a component that gives light glows: opaque,
// at its full colour, whatever light falls on it.
bool Glows(const CacheBuild& build, const ModelVoxel& voxel) {
    return build.glows && voxel.opacity != kMaterialColourVoxel;
}

void EmitGlow(const CacheBuild& build, CacheLists& lists, int index, const int local[3], const ModelVoxel& voxel) {
    const Rgb own{static_cast<float>(voxel.red), static_cast<float>(voxel.green), static_cast<float>(voxel.blue)};
    if (build.star.lit) KeepUnlit(lists, kOpaqueList, own, Rgb{1.0f, 1.0f, 1.0f});
    Append(lists, kOpaqueList, index, local, own, kGlowAlpha);
}

void EmitPreview(const CacheBuild& build, CacheLists& lists, int index, const int local[3], const ModelVoxel& voxel) {
    const bool material = voxel.opacity == kMaterialColourVoxel;
    Rgb colour;
    if (build.previewAlpha > 199) {
        colour = material ? Rgb{static_cast<float>(build.material->red), static_cast<float>(build.material->green),
                                static_cast<float>(build.material->blue)}
                          : Rgb{static_cast<float>(voxel.red), static_cast<float>(voxel.green),
                                static_cast<float>(voxel.blue)};
    } else {
        colour = ShadedColour(build, voxel, HashUnit(build.seed * static_cast<uint32_t>(index)), kTranslucentBases);
    }
    const uint8_t own = material ? build.material->opacity : voxel.opacity;
    Append(lists, kTranslucentList, index, local, colour, std::min(build.previewAlpha, own));
}

}  // namespace

void PrepareInverse(CacheBuild& build) {
    build.step[0] = build.orientation.StepX;
    build.step[1] = build.orientation.StepY;
    build.step[2] = build.orientation.StepZ;
    for (int axis = 0; axis < 3; ++axis) {
        const int size = std::abs(build.step[axis]);
        build.localShift[axis] = size == 1 ? 0 : size == 16 ? 4 : 8;
        build.localFlip[axis] = build.step[axis] < 0;
    }
}

void WalkModel(const CacheBuild& build, CacheLists& lists) {
    for (int i = 0; i < kModelVoxels;) {
        const ModelVoxel& voxel = build.visibleModel[i];
        // Runs of dropped voxels carry their length - 1 on their first record.
        i += voxel.skip + 1;
        if (voxel.opacity == 0) continue;
        const int index = i - voxel.skip - 1;
        int local[3];
        LocalOf(build, index, local);
        const int shown = SubVoxelVisibility(build, index, local, voxel.opacity);
        if (shown == kHidden) continue;
        if (build.preview) {
            if (voxel.opacity != 1) EmitPreview(build, lists, index, local, voxel);
        } else if (shown == kHole) {
            EmitLit(build, lists, kOpaqueList, kHoleBases, index, local, voxel);
        } else if (voxel.opacity == 1) {
            continue;  // occupied but never drawn
        } else if (Glows(build, voxel)) {
            EmitGlow(build, lists, index, local, voxel);
        } else if (OpenValue(build, voxel.opacity)) {
            EmitLit(build, lists, kTranslucentList, kTranslucentBases, index, local, voxel);
        } else {
            EmitLit(build, lists, kOpaqueList, kOpaqueBases, index, local, voxel);
        }
    }
}
