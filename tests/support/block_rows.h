// Blocks as tests build and compare them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "world/block.h"
#include "world/block_tree.h"
#include "world/graphic_block.h"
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

// Every non-empty block with its light entries, sorted so that lists holding
// the same entries in another order compare equal.
using LitBlock = std::tuple<BlockRow, std::vector<std::tuple<int, int, int, int, int, int, int>>>;

inline std::vector<LitBlock> LightingOf(const Ship& ship) {
    std::vector<LitBlock> rows;
    ForEachBlock(ship, [&rows](const TreeIndex& index, const Block& block, const GraphicBlock* graphic) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        std::vector<std::tuple<int, int, int, int, int, int, int>> entries;
        for (int e = 0; graphic != nullptr && e < graphic->LightCount; ++e) {
            const LightEntry& l = graphic->Lights[e];
            entries.emplace_back(l.Dx, l.Dy, l.Dz, l.R, l.G, l.B, l.Steps);
        }
        std::sort(entries.begin(), entries.end());
        rows.emplace_back(BlockRow{x, y, z, block.Flags, block.Material, block.Component}, entries);
    });
    return rows;
}
