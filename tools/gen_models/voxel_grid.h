// A 16 x 16 x 16 model being built, in model coordinates (u, v, w): v = 0 is
// the side the block's facing points to, v = 15 the side it is mounted on.
#pragma once

#include <cstdint>
#include <string>

#include "defs/component_model.h"

struct Rgba {
    uint8_t r, g, b, a;
};

constexpr Rgba kEmpty{0, 0, 0, 0};
// A voxel drawn in the block's material colour at the given brightness.
constexpr Rgba Mat(int brightness) { return {static_cast<uint8_t>(brightness), 0, 0, kMaterialColourVoxel}; }
constexpr Rgba Own(int r, int g, int b, int a = 255) {
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

struct VoxelGrid {
    Rgba voxel[kModelVoxels] = {};
    Rgba& at(int u, int v, int w) { return voxel[ModelIndex(u, v, w)]; }
    const Rgba& at(int u, int v, int w) const { return voxel[ModelIndex(u, v, w)]; }
    bool filled(int u, int v, int w) const { return at(u, v, w).a != 0; }
};

// Deterministic noise in [0, 1) for a voxel and a seed.
float Noise(int u, int v, int w, int seed);

// Every model the components file names, in a fixed order.
void BuildAllModels(void (*emit)(const std::string& name, const VoxelGrid& grid));
