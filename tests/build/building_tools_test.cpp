// Mirror planes, boxes, copy and paste and blueprints on the real content.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "build/box_tool.h"
#include "build/clipboard.h"
#include "build/tool_fixture.h"
#include "build/tool_marks.h"
#include "io/ship_file.h"
#include "player/player.h"
#include "support/log_capture.h"
#include "world/orientation.h"

namespace {

// True when the block at b shows the model voxels of the block at a with
// the sub-voxel map applied (source[i] = flip[i] ? 15 - p[axis[i]] : p[axis[i]]).
bool ShowsChanged(const Block& a, const Block& b, const int axis[3], const bool flip[3]) {
    // The two blocks may be different components, so each is looked up in its own model.
    const ModelVoxel* model = ComponentTable[a.Component].model.get();
    const ModelVoxel* other = ComponentTable[b.Component].model.get();
    int p[3];
    for (p[2] = 0; p[2] < 16; ++p[2])
        for (p[1] = 0; p[1] < 16; ++p[1])
            for (p[0] = 0; p[0] < 16; ++p[0]) {
                int q[3];
                // The map runs backwards, from a voxel p shown by b to the voxel q of a that it
                // must come from. With axis {2, 1, 0} and only the last flip set, p = (1, 2, 3)
                // gives q = (3, 2, 14).
                for (int i = 0; i < 3; ++i) q[i] = flip[i] ? 15 - p[axis[i]] : p[axis[i]];
                // Each index goes through its own block's facing and rotation. The comparison is
                // therefore of what the blocks look like in the world, and two different
                // orientations that look the same both pass.
                const int shown = OrientedModelIndex(BlockFacing(b), BlockRotation(b), p[0], p[1], p[2]);
                const int source = OrientedModelIndex(BlockFacing(a), BlockRotation(a), q[0], q[1], q[2]);
                // Only solid against empty is compared, so differences in colour or material do
                // not matter.
                if ((other[shown].opacity != 0) != (model[source].opacity != 0)) return false;
            }
    return true;
}

Block BlockAt(const Ship& ship, Cell cell) {
    Block block{};
    // A failed lookup is recorded without ending the test, so the caller goes on with the returned
    // block and may report further failures caused by this one.
    EXPECT_EQ(GetBlock(ship, cell.x, cell.y, cell.z, block), LookupFound);
    return block;
}

TEST_F(ToolTest, EveryFacingAndRotationOfASlopeMirrorsToTheMirroredSlope) {
    const Cell target{5002, 5000, 5001};
    // A plane through cell 5000 sends a coordinate c to 10000 - c: x 5002 to 4998, and z 5001 to
    // 4999. The middle entry is just the target, as the loop below visits only axes 0 and 2.
    const Cell images[3] = {{4998, 5000, 5001}, {5002, 5000, 5001}, {5002, 5000, 4999}};
    const uint16_t through[3] = {5000, 5000, 5000};
    for (int axis : {0, 2}) {
        for (uint8_t facing = 1; facing <= 6; ++facing)
            for (uint8_t rotation = 0; rotation < 4; ++rotation) {
                // A new ship for each of the 48 combinations keeps blocks of the previous round
                // out of the target and image cells.
                ASSERT_TRUE(StartShipList());
                // Toggling a plane that is still on from the round before would switch it off.
                ClearMirrorPlanes();
                ToggleMirrorPlane(axis, through);
                ASSERT_EQ(PlaceStep(Template(510, facing, rotation), target), 1);
                // A mirror keeps the axes in place and reverses only the one it crosses.
                const int map[3] = {0, 1, 2};
                const bool flip[3] = {axis == 0, false, axis == 2};
                EXPECT_TRUE(ShowsChanged(BlockAt(ship(), target), BlockAt(ship(), images[axis]), map, flip))
                    << "axis " << axis << " facing " << int(facing) << " rotation " << int(rotation);
            }
    }
}

TEST_F(ToolTest, ABoxMirrorsToTheCellsItSpansOnTheOtherSide) {
    const uint16_t through[3] = {5000, 5000, 5000};
    ToggleMirrorPlane(0, through);
    ASSERT_EQ(PlaceStep(Template(350), Cell{5002, 5000, 5000}), 1);
    // The reactor spans x 5002-5003; its image spans 4997-4998.
    for (int x : {4997, 4998, 5002, 5003}) EXPECT_TRUE(BlockExists(ship(), x, 5000, 5000)) << x;
    for (int x : {4999, 5000, 5001, 5004}) EXPECT_FALSE(BlockExists(ship(), x, 5000, 5000)) << x;
    // The cell removed is not the one the reactor was placed at but its far corner. The mirrored
    // cell, 10000 - 5003 = 4997, has to be emptied by the same step.
    EXPECT_TRUE(RemoveStep(Cell{5003, 5001, 5001}));
    EXPECT_FALSE(BlockExists(ship(), 4997, 5001, 5001));
    // A second toggle at the same position switches the plane off again.
    ToggleMirrorPlane(0, through);
    EXPECT_FALSE(MirrorPlanesNow().on[0]);
}

struct BoxCase {
    const char* name;
    uint16_t code;
    // A lower bound on occupied cells, not an exact count: shapes that span several cells may
    // leave part of the box empty.
    int minimumFilled;
};

class BoxFill : public ToolTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxFill, FillsTheBoxInOneStepAndClearsItInAnother) {
    // The corners are inclusive: 4 by 2 by 3 cells, 24 in all, which is what the one-cell shapes
    // must reach.
    const Cell from{5000, 5000, 5000}, to{5003, 5001, 5002};
    const float eye[3] = {5001.5f, 5010.5f, 5001.5f};
    const ShipSnapshot empty = SnapshotShip(ship());
    // The larger corner is passed first, while ClearBox below gets the smaller one first, so both
    // orders are covered.
    const int placed = FillBox(ship(), 0, Template(GetParam().code), to, from, Cell{0, 1, 0}, eye);
    EXPECT_GT(placed, 0);
    const ShipSnapshot filled = SnapshotShip(ship());
    EXPECT_GE(static_cast<int>(filled.size()), GetParam().minimumFilled);
    for (const auto& [at, cell] : filled) {
        const auto [x, y, z] = at;
        EXPECT_TRUE(x >= 5000 && x <= 5003 && y >= 5000 && y <= 5001 && z >= 5000 && z <= 5002);
    }
    EXPECT_EQ(UndoStepCount(), 1u);
    // ClearBox reports cells, so its result has to equal the number of entries in the snapshot.
    EXPECT_EQ(ClearBox(ship(), 0, from, to), static_cast<int>(filled.size()));
    EXPECT_TRUE(SnapshotShip(ship()).empty());
    // The steps come back in reverse: first the clear is undone, then the fill, which must leave
    // the ship as it was at the start.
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
    // The box is 101 cells along each side, 1,030,301 cells together. A refusal has to return 0,
    // log its warning and leave no undo step behind.
    EXPECT_EQ(FillBox(ship(), 0, Template(2), Cell{4000, 4000, 4000}, Cell{4100, 4100, 4100}, Cell{0, 1, 0}, eye), 0);
    EXPECT_TRUE(ErrorLogContains("WARN: Box too large to fill or clear"));
    EXPECT_EQ(UndoStepCount(), 0u);
}

std::vector<std::tuple<int, int, int, int, int, int>> Sorted(const Clipboard& clip) {
    std::vector<std::tuple<int, int, int, int, int, int>> blocks;
    // The offsets lead each tuple, so sorting removes any dependence on the order in which blocks
    // were collected. The clipboard's size is not part of the result and needs its own check.
    for (const ClipBlock& b : clip.blocks)
        blocks.emplace_back(b.dx, b.dy, b.dz, b.state.flags, b.state.material, b.state.component);
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

// An L of slopes facing different ways: no turn maps it onto itself.
void BuildSample(ToolTest& test) {
    // Four slopes run along x from 5000 to 5003 with rotations 0 to 3, and one more block beside
    // the first makes five. A failed ASSERT leaves only this helper, not the test that called it.
    const uint8_t facings[] = {1, 3, 5, 6};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(
            test.PlaceStep(ToolTest::Template(510, facings[i], static_cast<uint8_t>(i)), Cell{5000 + i, 5000, 5000}),
            1);
    ASSERT_EQ(test.PlaceStep(ToolTest::Template(2, 1), Cell{5000, 5000, 5001}), 1);
}

TEST_F(ToolTest, FourQuarterTurnsGiveTheCopyBackAndAPastedTurnCopiesAsTheTurn) {
    BuildSample(*this);
    const Clipboard copy = CopyBox(ship(), Cell{5000, 5000, 5000}, Cell{5003, 5000, 5001});
    ASSERT_EQ(copy.blocks.size(), 5u);
    const Clipboard turned = TurnClipboard(copy);
    // The copy is 4 cells along x and 2 along z; a quarter turn swaps the two.
    EXPECT_EQ(turned.size[0], 2);
    EXPECT_EQ(turned.size[2], 4);
    EXPECT_NE(Sorted(turned), Sorted(copy));
    // Three more turns on top of the one already made complete the circle.
    EXPECT_EQ(Sorted(TurnClipboard(TurnClipboard(TurnClipboard(turned)))), Sorted(copy));

    EXPECT_EQ(PasteClipboard(ship(), 0, turned, Cell{5010, 5000, 5000}), 5);
    // The box read back is exactly the turned size, 2 by 4 cells from the paste corner, so the
    // offsets can be compared directly.
    EXPECT_EQ(Sorted(CopyBox(ship(), Cell{5010, 5000, 5000}, Cell{5011, 5000, 5003})), Sorted(turned));
    // Each turned slope shows its original's voxels turned: (x, z) to (-z, x).
    const int map[3] = {2, 1, 0};
    // ShowsChanged needs the way back from the turned block: the original's x is the shown z, and
    // its z is 15 minus the shown x.
    const bool flip[3] = {false, false, true};
    for (const ClipBlock& block : copy.blocks) {
        const Block original = BlockAt(ship(), Cell{5000 + block.dx, 5000 + block.dy, 5000 + block.dz});
        // The cell offsets turn in the same way as the voxels: (dx, dz) goes to (2 - 1 - dz, dx).
        // The slope at (3, 0) lands at x 5011, z 5003, and the block at (0, 1) at x 5010, z 5000.
        const Block pasted =
            BlockAt(ship(), Cell{5010 + copy.size[2] - 1 - block.dz, 5000 + block.dy, 5000 + block.dx});
        EXPECT_TRUE(ShowsChanged(original, pasted, map, flip)) << block.dx << " " << block.dz;
    }
    // One undo must remove all five blocks, which shows that the paste was a single step.
    ASSERT_TRUE(UndoEdit());
    EXPECT_TRUE(CopyBox(ship(), Cell{5010, 5000, 5000}, Cell{5011, 5000, 5003}).blocks.empty());
}

TEST_F(ToolTest, APasteIsMirroredAcrossThePlanesInTheSameStep) {
    ASSERT_EQ(PlaceStep(Template(510, 6, 1), Cell{5000, 5000, 5000}), 1);
    ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5001, 5000, 5000}), 1);
    {
        // The shared clipboard is written under its lock. The inner scope releases it before the
        // calls that follow, because a std::mutex must not be locked twice by the same thread.
        std::lock_guard<std::mutex> hold(ToolLock);
        Copied = CopyBox(ship(), Cell{5000, 5000, 5000}, Cell{5001, 5000, 5000});
    }
    const uint16_t through[3] = {5010, 5010, 5010};
    ToggleMirrorPlane(0, through);
    SetPasting(true);
    Player player{};
    player.shipIndex = 0;
    // The paste takes the aimed cell as its low corner, so the two blocks land at x 5012 and 5013.
    player.placeCell[0] = 5012, player.placeCell[1] = 5000, player.placeCell[2] = 5000;
    // The two placements above already made undo steps, so the paste is measured against this
    // count.
    const size_t steps = UndoStepCount();
    // The result counts the clipboard's blocks and not their mirror images: it is 2, although four
    // cells are filled.
    EXPECT_EQ(PasteAtAim(player, ship()), 2);
    EXPECT_EQ(UndoStepCount(), steps + 1);
    // The box 5012-5013 mirrors to 5007-5008: the slope to 5008, the cube to 5007.
    const int map[3] = {0, 1, 2};
    const bool flip[3] = {true, false, false};
    EXPECT_TRUE(
        ShowsChanged(BlockAt(ship(), Cell{5012, 5000, 5000}), BlockAt(ship(), Cell{5008, 5000, 5000}), map, flip));
    EXPECT_EQ(ComponentTable[BlockAt(ship(), Cell{5007, 5000, 5000}).Component].code, 2);
    ASSERT_TRUE(UndoEdit());
    for (int x : {5007, 5008, 5012, 5013}) EXPECT_FALSE(BlockExists(ship(), x, 5000, 5000)) << x;
    // Pasting mode outlives the local player, so it is switched off before the test ends.
    SetPasting(false);
}

TEST_F(ToolTest, ABlueprintIsAShipFileTheShipReaderLoads) {
    BuildSample(*this);
    const Clipboard copy = CopyBox(ship(), Cell{5000, 5000, 5000}, Cell{5003, 5000, 5001});
    EXPECT_EQ(FreeBlueprintName(), "Blueprint 1");
    ASSERT_TRUE(SaveBlueprint(copy, "Blueprint 1"));
    EXPECT_EQ(ListBlueprints(), std::vector<std::string>{"Blueprint 1"});
    EXPECT_EQ(FreeBlueprintName(), "Blueprint 2");

    // Reading into a separate ship checks the file itself, independently of LoadBlueprint. The
    // ship is initialised and given its root before loading, and is freed only after its name and
    // summary have been checked.
    Ship read;
    InitShip(read);
    ASSERT_TRUE(CreateRoot(read));
    ASSERT_TRUE(LoadShipFile(read, "blueprints/Blueprint 1.sts"));
    EXPECT_STREQ(read.Name, "Blueprint 1");
    ASSERT_NE(read.Summary, nullptr);
    EXPECT_EQ(read.Summary->BlockCount, 5);
    FreeShip(read);

    Clipboard loaded;
    ASSERT_TRUE(LoadBlueprint("Blueprint 1", loaded));
    EXPECT_EQ(Sorted(loaded), Sorted(copy));
    // The name would lead out of the blueprints directory, to outside.sts beside it. It has to be
    // refused, and the last check makes sure that no such file was written.
    EXPECT_FALSE(SaveBlueprint(copy, "../outside"));
    EXPECT_FALSE(LoadBlueprint("missing", loaded));
    EXPECT_FALSE(std::filesystem::exists("outside.sts"));
}

TEST_F(ToolTest, TheMarksShowTheDragThePlanesAndThePasteWhileEachIsOn) {
    Player player{};
    player.shipIndex = 0;
    player.shipPos[0] = 5000.5f, player.shipPos[1] = 5005.5f, player.shipPos[2] = 5000.5f;
    for (int a = 0; a < 3; ++a) player.hitCell[a] = 5000, player.placeCell[a] = 5000;
    // The place cell is one above the hit cell, as when the player aims at the top face of a
    // block.
    player.placeCell[1] = 5001;
    std::vector<OverlayVoxel> marks;
    BuildToolMarks(player, marks);
    EXPECT_TRUE(marks.empty());

    ASSERT_TRUE(StartBoxDrag(player, true));
    // Moving the aimed cell after the drag has started stretches the box along x, from 5000 to
    // 5003.
    player.placeCell[0] = 5003;
    BuildToolMarks(player, marks);
    const size_t dragMarks = marks.size();
    EXPECT_GT(dragMarks, 12u);
    CancelBoxDrag();
    marks.clear();
    BuildToolMarks(player, marks);
    EXPECT_TRUE(marks.empty());

    const uint16_t through[3] = {5000, 5000, 5000};
    ToggleMirrorPlane(1, through);
    BuildToolMarks(player, marks);
    EXPECT_GT(marks.size(), 100u);
    // The marks of a y plane lie flat at one height: the middle of cell 5000 less half a voxel,
    // with 16 voxels to a cell, which is 5000.46875.
    for (const OverlayVoxel& mark : marks) EXPECT_NEAR(mark.y, 5000.5f - 1.0f / 32.0f, 1e-3f);
    // With the planes still on, their marks would be counted along with those of the paste.
    ClearMirrorPlanes();

    {
        std::lock_guard<std::mutex> hold(ToolLock);
        // Two blocks side by side along x, with a matching size of 2 by 1 by 1. One mark is
        // expected for each block.
        Copied = Clipboard{{{0, 0, 0, CellState{BlockWhole, 1, 2}}, {1, 0, 0, CellState{BlockWhole, 1, 2}}}, {2, 1, 1}};
    }
    SetPasting(true);
    marks.clear();
    BuildToolMarks(player, marks);
    EXPECT_EQ(marks.size(), 2u);
    SetPasting(false);
}

}  // namespace
