// The tables and the lit slab the ship-store and building-tool benchmarks
// share: one opaque material, a full cube and a lamp, and a 100 x 10 x 100
// slab from (5000, 5000, 5000) with a lamp every tenth block along x.
#pragma once

#include <memory>

#include "defs/component.h"
#include "defs/material.h"
#include "world/block.h"

constexpr uint16_t kCube = 1;
constexpr uint16_t kLamp = 2;

inline void FillModel(ComponentDef& row) {
    row.model = std::make_unique<ModelVoxel[]>(kModelVoxels);
    row.visibleModel = std::make_unique<ModelVoxel[]>(kModelVoxels);
    for (int i = 0; i < kModelVoxels; ++i) row.model[i] = ModelVoxel{200, 200, 200, 255, 0};
}

inline void MakeTables() {
    MaterialTable.assign(3, MaterialDef{});
    MaterialTable[1].code = 1;
    MaterialTable[1].density = 100;
    MaterialTable[1].opacity = 255;
    MaterialEnd = 2;
    ComponentTable.clear();
    ComponentTable.resize(4);
    for (uint16_t i = 0; i < 4; ++i) FillModel(ComponentTable[i]);
    ComponentTable[kCube].code = 2;
    ComponentTable[kLamp].code = 5;
    ComponentTable[kLamp].lightRed = 200;
    ComponentTable[kLamp].lightGreen = 180;
    ComponentTable[kLamp].lightBlue = 150;
    ComponentEnd = 3;
}

inline Block MakeBlock(uint16_t component) {
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, 1);
    block.Material = 1;
    block.Component = component;
    return block;
}

constexpr int kSlabX = 100, kSlabY = 10, kSlabZ = 100;
constexpr int kSlabBlocks = kSlabX * kSlabY * kSlabZ;

inline uint16_t SlabComponent(int x) { return x % 10 == 0 ? kLamp : kCube; }

// visit(x, y, z, component) for every cell of the slab.
template <typename Visit>
void ForEachSlabCell(Visit visit) {
    for (int z = 0; z < kSlabZ; ++z)
        for (int y = 0; y < kSlabY; ++y)
            for (int x = 0; x < kSlabX; ++x) visit(5000 + x, 5000 + y, 5000 + z, SlabComponent(x));
}
