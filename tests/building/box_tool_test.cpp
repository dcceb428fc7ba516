#include "building/box_tool.h"

#include <gtest/gtest.h>

#include "building/edit_request.h"
#include "building/tool_fixture.h"
#include "player/aim.h"
#include "player/player.h"
#include "support/log_capture.h"

namespace {

struct BoxCase {
    const char* name;
    uint16_t code;
    int minimumFilled;
};

class BoxFill : public ToolTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxFill, FillsTheBoxInOneStepAndClearsItInAnother) {
    const Cell from{5000, 5000, 5000}, to{5003, 5001, 5002};
    const float eye[3] = {5001.5f, 5010.5f, 5001.5f};
    const ShipSnapshot empty = SnapshotShip(ship());
    const int placed = FillBox(ship(), 0, Template(GetParam().code), to, from, Cell{0, 1, 0}, eye);
    EXPECT_GT(placed, 0);
    const ShipSnapshot filled = SnapshotShip(ship());
    EXPECT_GE(static_cast<int>(filled.size()), GetParam().minimumFilled);
    for (const auto& [at, cell] : filled) {
        const auto [x, y, z] = at;
        EXPECT_TRUE(x >= 5000 && x <= 5003 && y >= 5000 && y <= 5001 && z >= 5000 && z <= 5002);
    }
    EXPECT_EQ(UndoStepCount(), 1u);
    EXPECT_EQ(ClearBox(ship(), 0, from, to), static_cast<int>(filled.size()));
    EXPECT_TRUE(SnapshotShip(ship()).empty());
    ASSERT_TRUE(UndoEdit());
    EXPECT_TRUE(SnapshotShip(ship()) == filled);
    ASSERT_TRUE(UndoEdit());
    EXPECT_TRUE(SnapshotShip(ship()) == empty);
}

// Every cell for one-cell shapes; whole 2 x 2 x 2 reactors where they fit.
INSTANTIATE_TEST_SUITE_P(Shapes, BoxFill,
                         ::testing::Values(BoxCase{"Cube", 2, 24}, BoxCase{"Conduit", 20, 24}, BoxCase{"Pipe", 40, 24},
                                           BoxCase{"Reactor", 350, 8}, BoxCase{"Plating", 510, 24},
                                           BoxCase{"Crate", 320, 24}, BoxCase{"Door", 120, 12}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ToolTest, ABoxLargerThanTheLimitIsRefused) {
    const float eye[3] = {5000.5f, 5000.5f, 5000.5f};
    EXPECT_EQ(FillBox(ship(), 0, Template(2), Cell{4000, 4000, 4000}, Cell{4100, 4100, 4100}, Cell{0, 1, 0}, eye), 0);
    EXPECT_TRUE(ErrorLogContains("WARN: Box too large to fill or clear"));
    EXPECT_EQ(UndoStepCount(), 0u);
}

// A drag over a floor, looking straight down, as the mouse does it: every
// block of the box goes in as if the top face of the floor under it had been
// clicked, so a block that takes its facing from the clicked face faces up.
TEST_F(ToolTest, ADragAcrossTheTopOfAFloorFillsItWithBlocksStandingOnIt) {
    for (int x = 4995; x <= 5005; ++x)
        for (int z = 4995; z <= 5005; ++z) ASSERT_EQ(PlaceBlock(ship(), Template(2, 1), x, 5000, z), 1);
    Player player{};
    InitPlayer(player);
    player.shipIndex = 0;
    player.buildBlock = Template(5);
    player.sinPitch = -1.0f;  // looking down
    player.cosPitch = 0.0f;
    auto aimFrom = [&](float x, float z) {
        player.shipPos[0] = x, player.shipPos[1] = 5005.5f, player.shipPos[2] = z;
        const Player snapshot = player;
        ASSERT_EQ(UpdateAim(player, snapshot, ship()), 1);
        ASSERT_EQ(player.placeCell[1], 5001);
    };
    aimFrom(5000.5f, 5000.5f);
    ASSERT_TRUE(StartBoxDrag(player, true));
    aimFrom(5002.5f, 5001.5f);
    EditRequest request;
    ASSERT_TRUE(BoxDragRequest(player, request));
    EXPECT_EQ(SubmitEdit(request, 0.0), 6);
    for (int x = 5000; x <= 5002; ++x)
        for (int z = 5000; z <= 5001; ++z)
            EXPECT_EQ(BlockFacing(BlockAt(ship(), Cell{x, 5001, z})), 5) << x << " " << z;
    EXPECT_EQ(UndoStepCount(), 1u);
}

}  // namespace
