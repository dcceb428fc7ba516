// A ship of the real content at index 0 of WorldShips, for the building
// tools, with a whole-ship snapshot that undo and redo must give back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "building/box_tool.h"
#include "building/clipboard.h"
#include "building/edit_history.h"
#include "building/symmetry.h"
#include "core/error_log.h"
#include "defs/component.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "support/ship_snapshot.h"
#include "support/temp_dir.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/orientation.h"
#include "world/ship.h"
#include "world/ship_list.h"

// True when the block at b shows the model voxels of the block at a with
// the sub-voxel map applied (source[i] = flip[i] ? 15 - p[axis[i]] : p[axis[i]]).
inline bool ShowsChanged(const Block& a, const Block& b, const int axis[3], const bool flip[3]) {
    const ModelVoxel* model = ComponentTable[a.Component].model.get();
    const ModelVoxel* other = ComponentTable[b.Component].model.get();
    int p[3];
    for (p[2] = 0; p[2] < 16; ++p[2])
        for (p[1] = 0; p[1] < 16; ++p[1])
            for (p[0] = 0; p[0] < 16; ++p[0]) {
                int q[3];
                for (int i = 0; i < 3; ++i) q[i] = flip[i] ? 15 - p[axis[i]] : p[axis[i]];
                const int shown = OrientedModelIndex(BlockFacing(b), BlockRotation(b), p[0], p[1], p[2]);
                const int source = OrientedModelIndex(BlockFacing(a), BlockRotation(a), q[0], q[1], q[2]);
                if ((other[shown].opacity != 0) != (model[source].opacity != 0)) return false;
            }
    return true;
}

inline Block BlockAt(const Ship& ship, Cell cell) {
    Block block{};
    EXPECT_EQ(GetBlock(ship, cell.x, cell.y, cell.z, block), LookupFound);
    return block;
}

class ToolTest : public ::testing::Test {
public:
    void SetUp() override {
        LoadRealContentOnce();
        ErrorLogInit();
        ASSERT_TRUE(StartShipList());
        ClearEditHistory();
        ClearMirrorPlanes();
        CancelBoxDrag();
        ResetPasteTool();
    }
    void TearDown() override { ClearEditHistory(); }

    Ship& ship() { return WorldShips.Ships[0]; }
    // The build block of a code's row; facing 0 is automatic.
    static Block Template(uint16_t code, uint8_t facing = 0, uint8_t rotation = 0, uint16_t material = 1) {
        return MakeBlock(ComponentRowOf(code), material, facing, rotation);
    }
    int PlaceStep(const Block& templ, Cell target) {
        const float eye[3] = {target.x + 0.5f, target.y + 4.5f, target.z + 0.5f};
        BeginEditStep(0);
        const int placed = PlaceMirrored(ship(), templ, target, Cell{target.x, target.y - 1, target.z}, eye);
        EndEditStep();
        return placed;
    }
    bool RemoveStep(Cell cell) {
        BeginEditStep(0);
        const bool removed = RemoveMirrored(ship(), cell);
        EndEditStep();
        return removed;
    }

    void PlaceStepFor(uint16_t code, Cell cell, int facing, int rotation) {
        PlaceStep(Template(code, static_cast<uint8_t>(facing), static_cast<uint8_t>(rotation)), cell);
    }
    void RemoveStepAt(Cell cell) { RemoveStep(cell); }

    TempDir dir;
};
