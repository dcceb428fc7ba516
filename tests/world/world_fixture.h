// A small world for the ship-store tests: a handful of materials and
// components written straight into the definition tables, and one ship with
// a root in a fresh working directory.
#pragma once

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "support/block_rows.h"
#include "support/temp_dir.h"
#include "world/block.h"
#include "world/ship.h"

// Material rows.
constexpr uint16_t kSteel = 1;  // opaque, density 100
constexpr uint16_t kGlass = 2;  // translucent, density 20

// Component rows.
constexpr uint16_t kCube = 1;         // code 2, full model
constexpr uint16_t kRemovable = 2;    // code 9
constexpr uint16_t kLamp = 3;         // code 5, light colour (200, 100, 50)
constexpr uint16_t kAnimated = 4;     // code 30, "singleanim"
constexpr uint16_t kOneVoxel = 5;     // code 3, only model voxel (1, 2, 3) solid
constexpr uint16_t kDebug = 6;        // code 7, "debug"
constexpr uint16_t kCubeVariant = 7;  // code 2, variant of row 1
constexpr uint16_t kSeeThrough = 8;   // code 21
constexpr uint16_t kHalfFill = 9;     // code 4, fill percentage 50
constexpr uint16_t kComponentRows = 11;

inline void FillModel(ComponentDef& row, bool full) {
    row.model = std::make_unique<ModelVoxel[]>(kModelVoxels);
    row.visibleModel = std::make_unique<ModelVoxel[]>(kModelVoxels);
    for (int i = 0; i < kModelVoxels; ++i)
        row.model[i] = ModelVoxel{200, 200, 200, full ? uint8_t{255} : uint8_t{0}, 0};
}

inline void SetComponent(uint16_t index, uint16_t code, const char* keyword, bool full = true, uint8_t fill = 100) {
    ComponentDef& row = ComponentTable[index];
    row.code = code;
    std::strncpy(row.keyword, keyword, kKeywordWidth);
    row.fillPercent = fill;
    FillModel(row, full);
}

inline void MakeTestTables() {
    MaterialTable.assign(4, MaterialDef{});
    MaterialTable[kSteel].code = 1;
    MaterialTable[kSteel].density = 100;
    MaterialTable[kSteel].opacity = 255;
    MaterialTable[kGlass].code = 2;
    MaterialTable[kGlass].density = 20;
    MaterialTable[kGlass].opacity = 100;
    MaterialEnd = 3;

    ComponentTable.clear();
    ComponentTable.resize(kComponentRows);
    FillModel(ComponentTable[0], false);
    SetComponent(kCube, 2, "cube");
    SetComponent(kRemovable, 9, "cube");
    SetComponent(kLamp, 5, "light");
    ComponentTable[kLamp].lightRed = 200;
    ComponentTable[kLamp].lightGreen = 100;
    ComponentTable[kLamp].lightBlue = 50;
    SetComponent(kAnimated, 30, "singleanim");
    SetComponent(kOneVoxel, 3, "cube", false);
    ComponentTable[kOneVoxel].model[ModelIndex(1, 2, 3)].opacity = 255;
    SetComponent(kDebug, 7, "debug");
    SetComponent(kCubeVariant, 2, "cube");
    ComponentTable[kCubeVariant].variantOffset = static_cast<int8_t>(kCube - kCubeVariant);
    SetComponent(kSeeThrough, 21, "window");
    SetComponent(kHalfFill, 4, "cube", true, 50);
    FillModel(ComponentTable[kComponentRows - 1], false);
    ComponentEnd = kComponentRows - 1;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorLogInit();
        MakeTestTables();
        GameOptions.experimentalLight = 0;
        InitShip(ship);
        ASSERT_TRUE(CreateRoot(ship));
    }
    void TearDown() override {
        FreeShip(ship);
        GameOptions.experimentalLight = 0;
    }

    TempDir dir;
    Ship ship{};
};
