// Blocks as tests build and compare them.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "world/block.h"
#include "world/block_tree.h"
#include "world/ship.h"

// A whole block of the given rows, facing and rotation.
inline Block MakeBlock(uint16_t component, uint16_t material = 1, uint8_t facing = 1, uint8_t rotation = 0) {
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, facing);
    SetBlockRotation(block, rotation);
    block.Material = material;
    block.Component = component;
    return block;
}

// One block as (x, y, z, flags, material, component).
using BlockRow = std::tuple<int, int, int, int, int, int>;

// Every non-empty block of the ship, in tree order.
inline std::vector<BlockRow> BlocksOf(const Ship& ship) {
    std::vector<BlockRow> rows;
    ForEachBlock(ship, [&rows](const TreeIndex& index, const Block& block, const GraphicBlock*) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        rows.emplace_back(x, y, z, block.Flags, block.Material, block.Component);
    });
    return rows;
}
