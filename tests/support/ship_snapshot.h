// Every non-empty cell of a ship as building and drawing see it (the record
// fields, the light entries as a set, the visibility), for comparing two
// copies of a ship block by block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "world/block_tree.h"
#include "world/graphic_block.h"
#include "world/ship.h"

// What a non-empty cell holds: the record fields building sets, its light
// entries as a set (their order in the list follows the order the lights
// were cast in, which undo cannot and need not keep) and its visibility.
struct CellSnapshot {
    uint8_t flags;
    uint16_t material, component;
    uint32_t aux;
    std::vector<std::tuple<int, int, int, int, int, int, int>> lights;
    int visibility;
    bool operator==(const CellSnapshot&) const = default;
};

using ShipSnapshot = std::map<std::tuple<int, int, int>, CellSnapshot>;

inline ShipSnapshot SnapshotShip(const Ship& ship) {
    ShipSnapshot snapshot;
    ForEachBlock(ship, [&](const TreeIndex& index, const Block& block, const GraphicBlock* graphic) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        CellSnapshot cell{static_cast<uint8_t>(block.Flags & 0x7f), block.Material, block.Component, block.Aux, {}, -1};
        if (graphic != nullptr) {
            for (int e = 0; e < graphic->LightCount; ++e) {
                const LightEntry& l = graphic->Lights[e];
                cell.lights.emplace_back(l.Dx, l.Dy, l.Dz, l.R, l.G, l.B, l.Steps);
            }
            std::sort(cell.lights.begin(), cell.lights.end());
            cell.visibility = GetVisibility(*graphic);
        }
        snapshot[{x, y, z}] = cell;
    });
    return snapshot;
}

inline std::string Describe(const CellSnapshot& c) {
    std::string text = "flags " + std::to_string(c.flags) + " material " + std::to_string(c.material) + " component " +
                       std::to_string(c.component) + " visibility " + std::to_string(c.visibility) + " lights";
    for (const auto& l : c.lights)
        text += " (" + std::to_string(std::get<0>(l)) + "," + std::to_string(std::get<1>(l)) + "," +
                std::to_string(std::get<2>(l)) + ")";
    return text;
}

// The first few cells where two snapshots differ, for a failure message.
inline std::string Difference(const ShipSnapshot& got, const ShipSnapshot& want) {
    std::string text;
    int shown = 0;
    auto show = [&](const std::tuple<int, int, int>& at, const std::string& line) {
        if (shown++ < 6)
            text += "\n  at " + std::to_string(std::get<0>(at)) + " " + std::to_string(std::get<1>(at)) + " " +
                    std::to_string(std::get<2>(at)) + ": " + line;
    };
    for (const auto& [at, cell] : got) {
        auto it = want.find(at);
        if (it == want.end()) show(at, "extra " + Describe(cell));
        else if (!(it->second == cell)) show(at, "got " + Describe(cell) + " want " + Describe(it->second));
    }
    for (const auto& [at, cell] : want)
        if (got.find(at) == got.end()) show(at, "missing " + Describe(cell));
    return text;
}

// Every cell of the snapshot as one line, in coordinate order, for a copy
// of a ship kept in another process.
inline std::string SnapshotText(const ShipSnapshot& snapshot) {
    std::string text;
    for (const auto& [at, cell] : snapshot) {
        text += std::to_string(std::get<0>(at)) + " " + std::to_string(std::get<1>(at)) + " " +
                std::to_string(std::get<2>(at)) + ": " + Describe(cell) + " aux " + std::to_string(cell.aux);
        for (const auto& l : cell.lights)
            text += " [" + std::to_string(std::get<3>(l)) + " " + std::to_string(std::get<4>(l)) + " " +
                    std::to_string(std::get<5>(l)) + " " + std::to_string(std::get<6>(l)) + "]";
        text += "\n";
    }
    return text;
}
