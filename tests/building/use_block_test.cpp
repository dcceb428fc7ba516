#include "building/use_block.h"

#include <gtest/gtest.h>

#include "building/edit_history.h"
#include "building/tool_fixture.h"
#include "building/usable_rows.h"
#include "io/ship_file.h"
#include "world/lighting.h"

namespace {

constexpr Cell kDoor{5000, 5000, 5000};

// Runs frames of 1/64 s until no door moves (or ten seconds pass).
double RunDoors(double now) {
    for (int frame = 0; frame < 640 && DoorsMoving(); ++frame) {
        now += 1.0 / 64.0;
        AdvanceDoors(now);
    }
    return now;
}

uint16_t RowAt(const Ship& ship, Cell cell) {
    Block block{};
    EXPECT_EQ(GetBlock(ship, cell.x, cell.y, cell.z, block), LookupFound);
    return block.Component;
}

class UseDoor : public ToolTest, public ::testing::WithParamInterface<uint16_t> {
protected:
    void TearDown() override {
        StopDoors();
        ToolTest::TearDown();
    }
};

TEST_P(UseDoor, OpensOnceRestsOpenThroughFramesAndASaveAndClosesAgain) {
    const uint16_t base = ComponentRowOf(GetParam());
    ASSERT_EQ(PlaceStep(Template(GetParam(), 3), kDoor), 1);
    ASSERT_TRUE(UseBlock(0, kDoor, 100.0));
    EXPECT_TRUE(DoorsMoving());
    EXPECT_EQ(RowAt(ship(), kDoor), base + 1);  // the first stage shows at once
    double now = RunDoors(100.0);
    EXPECT_FALSE(DoorsMoving());
    const uint16_t open = RowAt(ship(), kDoor);
    EXPECT_TRUE(DoorOpen(open));
    EXPECT_GT(open, base);
    // Frames later it still stands open: nothing cycles it on.
    for (int frame = 0; frame < 200; ++frame) AdvanceDoors(now += 1.0 / 64.0);
    EXPECT_EQ(RowAt(ship(), kDoor), open);

    ASSERT_TRUE(SaveShipFile(ship(), "door.sts"));
    Ship loaded;
    InitShip(loaded);
    ASSERT_TRUE(CreateRoot(loaded));
    ASSERT_TRUE(LoadShipFile(loaded, "door.sts"));
    EXPECT_EQ(RowAt(loaded, kDoor), open);
    FreeShip(loaded);

    ASSERT_TRUE(UseBlock(0, kDoor, now));
    RunDoors(now);
    EXPECT_EQ(RowAt(ship(), kDoor), base);
}

// Each use is a step of its own: undo goes back through the closing, the
// opening and then the placement, redo forward again, each to a door at rest.
TEST_P(UseDoor, EachUseIsOneStepUndoneAndRedoneToTheDoorAtRest) {
    const uint16_t base = ComponentRowOf(GetParam());
    ASSERT_EQ(PlaceStep(Template(GetParam(), 3), kDoor), 1);
    ASSERT_TRUE(UseBlock(0, kDoor, 0.0));
    double now = RunDoors(0.0);
    const uint16_t open = RowAt(ship(), kDoor);
    ASSERT_TRUE(UseBlock(0, kDoor, now));
    now = RunDoors(now);
    ASSERT_EQ(UndoStepCount(), 3u);

    ASSERT_TRUE(UndoEdit());
    EXPECT_EQ(RowAt(ship(), kDoor), open);
    ASSERT_TRUE(UndoEdit());
    EXPECT_EQ(RowAt(ship(), kDoor), base);
    ASSERT_TRUE(UndoEdit());
    EXPECT_FALSE(BlockExists(ship(), kDoor.x, kDoor.y, kDoor.z));

    ASSERT_TRUE(RedoEdit());
    ASSERT_TRUE(RedoEdit());
    EXPECT_EQ(RowAt(ship(), kDoor), open);
    ASSERT_TRUE(RedoEdit());
    EXPECT_EQ(RowAt(ship(), kDoor), base);
    EXPECT_EQ(RedoStepCount(), 0u);
}

// Undo while the door still moves stops it where the step began; a second
// use before the first motion ends starts from the stage the first rests at.
TEST_P(UseDoor, UndoInMotionStopsTheDoorAndAUseInMotionStepsFromItsRest) {
    const uint16_t base = ComponentRowOf(GetParam());
    ASSERT_EQ(PlaceStep(Template(GetParam(), 3), kDoor), 1);
    ASSERT_TRUE(UseBlock(0, kDoor, 0.0));
    ASSERT_TRUE(DoorsMoving());
    ASSERT_TRUE(UndoEdit());
    RunDoors(0.0);
    EXPECT_EQ(RowAt(ship(), kDoor), base);

    ASSERT_TRUE(RedoEdit());
    const uint16_t open = RowAt(ship(), kDoor);
    EXPECT_TRUE(DoorOpen(open));
    ASSERT_TRUE(UndoEdit());
    ASSERT_TRUE(UseBlock(0, kDoor, 10.0));
    ASSERT_TRUE(UseBlock(0, kDoor, 10.0));  // closes before it stood open
    RunDoors(10.0);
    EXPECT_EQ(RowAt(ship(), kDoor), base);
    ASSERT_TRUE(UndoEdit());
    EXPECT_EQ(RowAt(ship(), kDoor), open);
    ASSERT_TRUE(UndoEdit());
    EXPECT_EQ(RowAt(ship(), kDoor), base);
}

INSTANTIATE_TEST_SUITE_P(Doors, UseDoor, ::testing::Values(700, 710),
                         [](const auto& info) { return info.param == 700 ? "SlidingDoor" : "IrisAirlock"; });

TEST_F(ToolTest, ALampSwitchesOffAndItsLightGoesThenComesBack) {
    const Cell lamp{5000, 5000, 5000}, lit{5003, 5000, 5000};
    ASSERT_EQ(PlaceStep(Template(2, 1), lit), 1);
    ASSERT_EQ(PlaceStep(Template(640, 1), lamp), 1);
    const ShipSnapshot on = SnapshotShip(ship());
    ASSERT_EQ(on.at({5003, 5000, 5000}).lights.size(), 1u);

    ASSERT_TRUE(UseBlock(0, lamp, 0.0));
    EXPECT_EQ(ComponentTable[RowAt(ship(), lamp)].code, 647);
    EXPECT_TRUE(SnapshotShip(ship()).at({5003, 5000, 5000}).lights.empty());
    ASSERT_TRUE(UseBlock(0, lamp, 0.0));
    EXPECT_EQ(ComponentTable[RowAt(ship(), lamp)].code, 640);
    EXPECT_TRUE(SnapshotShip(ship()) == on);
    // Undo switches it back off, light and all, and redo on again.
    ASSERT_TRUE(UndoEdit());
    EXPECT_EQ(ComponentTable[RowAt(ship(), lamp)].code, 647);
    EXPECT_TRUE(SnapshotShip(ship()).at({5003, 5000, 5000}).lights.empty());
    ASSERT_TRUE(RedoEdit());
    EXPECT_TRUE(SnapshotShip(ship()) == on);
    // The eyedropper gives the lit lamp for a lamp switched off.
    ASSERT_TRUE(UseBlock(0, lamp, 0.0));
    Block picked{};
    ASSERT_EQ(PickBlock(ship(), lamp.x, lamp.y, lamp.z, picked), LookupFound);
    EXPECT_EQ(ComponentTable[picked.Component].code, 640);
}

TEST_F(ToolTest, UsingAPlainBlockOrAnEmptyCellDoesNothing) {
    ASSERT_EQ(PlaceStep(Template(2, 1), kDoor), 1);
    EXPECT_FALSE(UseBlock(0, kDoor, 0.0));
    EXPECT_FALSE(UseBlock(0, Cell{5005, 5000, 5000}, 0.0));
    EXPECT_FALSE(UseBlock(7, kDoor, 0.0));
}

}  // namespace
