#include "building/tool_marks.h"

#include <gtest/gtest.h>

#include "building/box_tool.h"
#include "building/clipboard.h"
#include "building/tool_fixture.h"
#include "player/player.h"

namespace {

TEST_F(ToolTest, TheMarksShowTheDragThePlanesAndThePasteWhileEachIsOn) {
    Player player{};
    player.shipIndex = 0;
    player.shipPos[0] = 5000.5f, player.shipPos[1] = 5005.5f, player.shipPos[2] = 5000.5f;
    for (int a = 0; a < 3; ++a) player.hitCell[a] = 5000, player.placeCell[a] = 5000;
    player.placeCell[1] = 5001;
    std::vector<OverlayVoxel> marks;
    BuildToolMarks(player, marks);
    EXPECT_TRUE(marks.empty());

    ASSERT_TRUE(StartBoxDrag(player, true));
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
    for (const OverlayVoxel& mark : marks) EXPECT_NEAR(mark.y, 5000.5f - 1.0f / 32.0f, 1e-3f);
    ClearMirrorPlanes();

    SetClipboard(
        Clipboard{{{0, 0, 0, CellState{BlockWhole, 1, 2}}, {1, 0, 0, CellState{BlockWhole, 1, 2}}}, {2, 1, 1}});
    SetPasting(true);
    marks.clear();
    BuildToolMarks(player, marks);
    EXPECT_EQ(marks.size(), 2u);
    SetPasting(false);
}

}  // namespace
