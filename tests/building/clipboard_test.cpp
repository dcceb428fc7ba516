#include "building/clipboard.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>

#include "building/tool_fixture.h"
#include "io/ship_file.h"
#include "player/player.h"

namespace {

std::vector<std::tuple<int, int, int, int, int, int>> Sorted(const Clipboard& clip) {
    std::vector<std::tuple<int, int, int, int, int, int>> blocks;
    for (const ClipBlock& b : clip.blocks)
        blocks.emplace_back(b.dx, b.dy, b.dz, b.state.flags, b.state.material, b.state.component);
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

// An L of slopes facing different ways: no turn maps it onto itself.
void BuildSample(ToolTest& test) {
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
    EXPECT_EQ(turned.size[0], 2);
    EXPECT_EQ(turned.size[2], 4);
    EXPECT_NE(Sorted(turned), Sorted(copy));
    EXPECT_EQ(Sorted(TurnClipboard(TurnClipboard(TurnClipboard(turned)))), Sorted(copy));

    EXPECT_EQ(PasteClipboard(ship(), 0, turned, Cell{5010, 5000, 5000}), 5);
    EXPECT_EQ(Sorted(CopyBox(ship(), Cell{5010, 5000, 5000}, Cell{5011, 5000, 5003})), Sorted(turned));
    // Each turned slope shows its original's voxels turned: (x, z) to (-z, x).
    const int map[3] = {2, 1, 0};
    const bool flip[3] = {false, false, true};
    for (const ClipBlock& block : copy.blocks) {
        const Block original = BlockAt(ship(), Cell{5000 + block.dx, 5000 + block.dy, 5000 + block.dz});
        const Block pasted =
            BlockAt(ship(), Cell{5010 + copy.size[2] - 1 - block.dz, 5000 + block.dy, 5000 + block.dx});
        EXPECT_TRUE(ShowsChanged(original, pasted, map, flip)) << block.dx << " " << block.dz;
    }
    ASSERT_TRUE(UndoEdit());
    EXPECT_TRUE(CopyBox(ship(), Cell{5010, 5000, 5000}, Cell{5011, 5000, 5003}).blocks.empty());
}

TEST_F(ToolTest, APasteIsMirroredAcrossThePlanesInTheSameStep) {
    ASSERT_EQ(PlaceStep(Template(510, 6, 1), Cell{5000, 5000, 5000}), 1);
    ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5001, 5000, 5000}), 1);
    SetClipboard(CopyBox(ship(), Cell{5000, 5000, 5000}, Cell{5001, 5000, 5000}));
    const uint16_t through[3] = {5010, 5010, 5010};
    ToggleMirrorPlane(0, through);
    SetPasting(true);
    Player player{};
    player.shipIndex = 0;
    player.placeCell[0] = 5012, player.placeCell[1] = 5000, player.placeCell[2] = 5000;
    const size_t steps = UndoStepCount();
    Cell origin;
    ASSERT_TRUE(PasteOrigin(player, origin));
    EXPECT_EQ(PasteMirrored(ship(), 0, ClipboardNow(), origin), 2);
    EXPECT_EQ(UndoStepCount(), steps + 1);
    // The box 5012-5013 mirrors to 5007-5008: the slope to 5008, the cube to 5007.
    const int map[3] = {0, 1, 2};
    const bool flip[3] = {true, false, false};
    EXPECT_TRUE(
        ShowsChanged(BlockAt(ship(), Cell{5012, 5000, 5000}), BlockAt(ship(), Cell{5008, 5000, 5000}), map, flip));
    EXPECT_EQ(ComponentTable[BlockAt(ship(), Cell{5007, 5000, 5000}).Component].code, 2);
    ASSERT_TRUE(UndoEdit());
    for (int x : {5007, 5008, 5012, 5013}) EXPECT_FALSE(BlockExists(ship(), x, 5000, 5000)) << x;
    SetPasting(false);
}

TEST_F(ToolTest, ABlueprintIsAShipFileTheShipReaderLoads) {
    BuildSample(*this);
    const Clipboard copy = CopyBox(ship(), Cell{5000, 5000, 5000}, Cell{5003, 5000, 5001});
    EXPECT_EQ(FreeBlueprintName(), "Blueprint 1");
    ASSERT_TRUE(SaveBlueprint(copy, "Blueprint 1"));
    EXPECT_EQ(ListBlueprints(), std::vector<std::string>{"Blueprint 1"});
    EXPECT_EQ(FreeBlueprintName(), "Blueprint 2");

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
    EXPECT_FALSE(SaveBlueprint(copy, "../outside"));
    EXPECT_FALSE(LoadBlueprint("missing", loaded));
    EXPECT_FALSE(std::filesystem::exists("outside.sts"));
}

}  // namespace
