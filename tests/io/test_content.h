// A small definition set written into the working directory and read by
// the real loaders, and a ship of a test's own. Shared by the ship-file and
// asteroid tests.
#pragma once

#include <string>

#include "defs/component.h"
#include "defs/material.h"
#include "defs/model_bytes.h"
#include "support/temp_dir.h"
#include "world/block_access.h"
#include "world/ship.h"

// What the definition set holds: by default material rows 1 to 6 (row 5 is
// the asteroid's), component row 1 of code 10 (the asteroid core), a light
// (row 2), a plain cube (row 3), and last rows 4 to 8 from code 215 (the
// rock), so that fewer rock rows leave code 215 short of four rows after it.
// Every model is a full cube, every material weighs 100 a block.
constexpr uint16_t kCoreRow = 1;
constexpr uint16_t kLightRow = 2;
constexpr uint16_t kRockRow = 4;

struct TestContent {
    int materials = 6;
    bool core = true;
    int rockRows = 5;
};

inline void WriteTestContent(const TempDir& dir, const TestContent& content = {}) {
    std::string materials;
    for (int code = 1; code <= content.materials; ++code) {
        materials += std::to_string(code) + " 2 100 4 5 1538 7 8 9 10 11 120 130 140 255 stone Common\n";
    }
    auto component = [](int code, const std::string& light) {
        return std::to_string(code) + " 1 2 3 " + light + " cube none 0 extra 0 Common\n";
    };
    std::string components = component(content.core ? 10 : 11, "0 0 0");
    components += component(300, "200 180 160") + component(301, "0 0 0");
    for (int row = 0; row < content.rockRows; ++row) components += component(215 + row, "0 0 0");
    dir.WriteFile("config/text/materials", materials);
    dir.WriteFile("config/text/components", components);
    dir.WriteFile("config/graphics/components/cube.3mp", ModelFileBytes(Filled(255)));
}

inline bool LoadTestContent(const TempDir& dir, const TestContent& content = {}) {
    WriteTestContent(dir, content);
    return LoadMaterialTable() != 0 && LoadComponentTable() != 0;
}

// An initialised ship with a root, freed with the test.
struct TestShip {
    Ship ship{};
    TestShip() {
        InitShip(ship);
        CreateRoot(ship);
    }
    ~TestShip() { FreeShip(ship); }
    TestShip(const TestShip&) = delete;
    TestShip& operator=(const TestShip&) = delete;
};

inline Block WholeBlock(int facing, int rotation, int material, int component) {
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, static_cast<uint8_t>(facing));
    SetBlockRotation(block, static_cast<uint8_t>(rotation));
    block.Material = static_cast<uint16_t>(material);
    block.Component = static_cast<uint16_t>(component);
    return block;
}
