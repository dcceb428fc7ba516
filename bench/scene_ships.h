// The ships the benchmarks measure: the 53 108-block reference hull (a
// hollow 61 x 41 x 101 box with ten bulkheads, a deck, 50 lamps on it and a
// strip of windows) and the 10 720-block hull (a hollow 60 x 12 x 60 box
// with two inner walls) and a solid 100 x 100 x 100 box of steel cubes,
// built from the shipped definitions.
#pragma once

#include "defs/component.h"
#include "defs/material.h"
#include "world/block.h"
#include "world/block_access.h"
#include "world/ship.h"

inline int ComponentByCode(uint16_t code) {
    for (size_t i = 1; i < ComponentTable.size(); ++i) {
        if (ComponentTable[i].code == code) return static_cast<int>(i);
    }
    return 0;
}

inline int MaterialByCode(uint16_t code) {
    for (size_t i = 1; i < MaterialTable.size(); ++i) {
        if (MaterialTable[i].code == code) return static_cast<int>(i);
    }
    return 0;
}

inline Block Whole(int component, int material) {
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, 1);
    block.Component = static_cast<uint16_t>(component);
    block.Material = static_cast<uint16_t>(material);
    return block;
}

// The rows the scenes are built of; zero when config/ lacks one.
struct SceneRows {
    int cube = ComponentByCode(2), lamp = ComponentByCode(11);
    int steel = MaterialByCode(1), glass = MaterialByCode(8);
    bool Complete() const { return cube != 0 && lamp != 0 && steel != 0 && glass != 0; }
};

// The reference hull between (5000, 5000, 5000) and (5060, 5040, 5100);
// answers the blocks placed.
inline int BuildReferenceHull(Ship& ship, const SceneRows& rows) {
    constexpr int kMinX = 5000, kMaxX = 5060, kMinY = 5000, kMaxY = 5040, kMinZ = 5000, kMaxZ = 5100;
    constexpr int kDeckY = 5015;
    int placed = 0;
    for (int z = kMinZ; z <= kMaxZ; ++z) {
        for (int y = kMinY; y <= kMaxY; ++y) {
            for (int x = kMinX; x <= kMaxX; ++x) {
                const bool hull = x == kMinX || x == kMaxX || y == kMinY || y == kMaxY || z == kMinZ || z == kMaxZ;
                const bool bulkhead = (z - kMinZ) % 10 == 5;
                if (!hull && !bulkhead && y != kDeckY) continue;
                const bool window = x == kMinX && y > 5018 && y < 5028 && z > 5008 && z < 5092;
                placed += PlaceBlockAt(ship, Whole(rows.cube, window ? rows.glass : rows.steel), x, y, z);
            }
        }
    }
    for (int z = 5010; z < kMaxZ; z += 10) {
        for (int x = 5010; x < kMaxX; x += 10)
            placed += PlaceBlockAt(ship, Whole(rows.lamp, rows.steel), x, kDeckY + 1, z);
    }
    return placed;
}

// The smaller hull between (5000, 5000, 5000) and (5059, 5011, 5059), its
// inner walls at x = 5020 and x = 5040; answers the blocks placed.
inline int BuildSmallHull(Ship& ship, const SceneRows& rows) {
    constexpr int kMin = 5000, kMaxX = 5059, kMaxY = 5011, kMaxZ = 5059;
    int placed = 0;
    for (int z = kMin; z <= kMaxZ; ++z) {
        for (int y = kMin; y <= kMaxY; ++y) {
            for (int x = kMin; x <= kMaxX; ++x) {
                const bool hull = x == kMin || x == kMaxX || y == kMin || y == kMaxY || z == kMin || z == kMaxZ;
                if (hull || x == 5020 || x == 5040) placed += PlaceBlockAt(ship, Whole(rows.cube, rows.steel), x, y, z);
            }
        }
    }
    return placed;
}

// The solid box between (5100, 5100, 5100) and (5199, 5199, 5199), out of
// reach of where a new player floats (5050 on each axis), so that the game
// puts the player before its +z side; answers the blocks placed.
inline int BuildSolidBox(Ship& ship, const SceneRows& rows) {
    constexpr int kMin = 5100, kMax = 5199;
    int placed = 0;
    for (int z = kMin; z <= kMax; ++z) {
        for (int y = kMin; y <= kMax; ++y) {
            for (int x = kMin; x <= kMax; ++x) placed += PlaceBlockAt(ship, Whole(rows.cube, rows.steel), x, y, z);
        }
    }
    return placed;
}
