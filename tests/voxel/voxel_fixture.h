// A small world for the voxel tests: a few materials and component models
// written straight into the definition tables (visible models built by the
// real builder), the ship list with one ship, and a player looking along -z.
#pragma once

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/free_voxels.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "player/player.h"
#include "support/block_rows.h"
#include "support/temp_dir.h"
#include "voxel/block_cache.h"
#include "voxel/detail_control.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/ship.h"
#include "world/ship_list.h"

// Material rows.
constexpr uint16_t kSteel = 1;  // opaque (200, 150, 100)
constexpr uint16_t kGlass = 2;  // opacity 100
constexpr uint16_t kSoot = 3;   // opaque, red 0

// Component rows.
constexpr uint16_t kCube = 1;        // every voxel opaque (200, 200, 200)
constexpr uint16_t kGlassCube = 2;   // every voxel translucent, value 100
constexpr uint16_t kGlassCore = 3;   // translucent with one opaque voxel at (8, 8, 8)
constexpr uint16_t kAlpha150 = 4;    // every voxel value 150
constexpr uint16_t kAlpha151 = 5;    // every voxel value 151
constexpr uint16_t kAnimHead = 6;    // next frame 3 rows on
constexpr uint16_t kAnimTail = 9;    // the ring's last frame, one voxel
constexpr uint16_t kPaintCube = 10;  // every voxel 254: the material's colour
constexpr uint16_t kComponentRows = 12;
constexpr uint8_t kFrameTime = 17;
// What the GPU buffers hold at the default MaxVoxels.
constexpr uint32_t kBufferVoxels = 33000000 / 16;

inline void SetModel(uint16_t row, const std::function<ModelVoxel(int x, int y, int z)>& voxel) {
    ComponentDef& def = ComponentTable[row];
    def.model = std::make_unique<ModelVoxel[]>(kModelVoxels);
    def.visibleModel = std::make_unique<ModelVoxel[]>(kModelVoxels);
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) def.model[ModelIndex(x, y, z)] = voxel(x, y, z);
    uint16_t opaque = 0, translucent = 0;
    BuildVisibleModel(def.model.get(), def.visibleModel.get(), opaque, translucent);
    def.code = static_cast<uint16_t>(100 + row);
    def.fillPercent = 100;
}

inline ModelVoxel Filled(uint8_t value) { return ModelVoxel{200, 200, 200, value, 0}; }

inline void MakeVoxelTables() {
    MaterialTable.assign(5, MaterialDef{});
    const uint8_t colours[4][4] = {{0, 0, 0, 0}, {200, 150, 100, 255}, {50, 100, 250, 100}, {0, 80, 80, 255}};
    for (int row = 1; row <= 3; ++row) {
        MaterialTable[row].code = static_cast<uint16_t>(row);
        MaterialTable[row].red = colours[row][0];
        MaterialTable[row].green = colours[row][1];
        MaterialTable[row].blue = colours[row][2];
        MaterialTable[row].opacity = colours[row][3];
    }
    MaterialEnd = 4;
    ComponentTable.clear();
    ComponentTable.resize(kComponentRows);
    auto empty = [](int, int, int) { return Filled(0); };
    for (int row = 0; row < kComponentRows; ++row) SetModel(static_cast<uint16_t>(row), empty);
    SetModel(kCube, [](int, int, int) { return Filled(255); });
    SetModel(kGlassCube, [](int, int, int) { return Filled(100); });
    SetModel(kGlassCore, [](int x, int y, int z) { return Filled(x == 8 && y == 8 && z == 8 ? 255 : 100); });
    SetModel(kAlpha150, [](int, int, int) { return Filled(150); });
    SetModel(kAlpha151, [](int, int, int) { return Filled(151); });
    SetModel(kAnimHead, [](int, int, int) { return Filled(255); });
    SetModel(kAnimTail, [](int x, int y, int z) { return Filled(x + y + z == 0 ? 255 : 0); });
    SetModel(kPaintCube, [](int, int, int) { return ModelVoxel{0, 0, 0, 254, 0}; });
    for (uint16_t row : {kAnimHead, kAnimTail}) ComponentTable[row].animationTimerStart = kFrameTime;
    ComponentTable[kAnimHead].animationStep = kAnimTail - kAnimHead;
    ComponentTable[kAnimTail].animationStep = -1;
    ComponentTable[kComponentRows - 1].code = 0;
    ComponentEnd = kComponentRows - 1;
}

class VoxelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorLogInit();
        KeepCubeLists = true;  // the tests read the cube lists too
        MakeVoxelTables();
        GameOptions = Options{};
        GameOptions.flashlight = 0;
        // The lamps alone, passing walls: the colours below were worked out
        // for them. The tests of the star and the corner shading ask for them.
        GameOptions.experimentalLight = 0;
        GameOptions.starLight = 0;
        GameOptions.ambientOcclusion = 0;
        ResetDetailControl();
        VoxelListLimit = kBufferVoxels;
        ASSERT_TRUE(StartShipList());
        InitVoxelList(&GameVoxelList);
        InitFreeVoxels();
        player = Player{};
        player.shipPos[0] = 100.5f;
        player.shipPos[1] = 100.5f;
        player.shipPos[2] = 120.5f;
        player.aimFlags[0] = PreviewSuppressedBit;
    }
    // The next StartShipList frees the ship with its caches.
    void TearDown() override {
        FreeMeshCaches(PreviewBlock);
        KeepCubeLists = false;
        ResetDetailControl();
    }

    Ship& Own() { return WorldShips.Ships[0]; }

    // Places a block with its graphic coordinate; the caller picks visibility.
    GraphicBlock& Place(const Block& block, int x, int y, int z) {
        EXPECT_EQ(PlaceBlockAt(Own(), block, x, y, z), 1);
        Block* placed = nullptr;
        GraphicBlock* graphic = nullptr;
        SetCoordinates(Own());
        EXPECT_TRUE(LocateBlock(Own(), x, y, z, placed, graphic));
        return *graphic;
    }

    Block* BlockAt(int x, int y, int z) {
        Block* block = nullptr;
        GraphicBlock* graphic = nullptr;
        return LocateBlock(Own(), x, y, z, block, graphic) ? block : nullptr;
    }

    TempDir dir;
    Player player{};
};
