#include "building/clipboard.h"
#include "building/edit_history.h"
#include "support/log_capture.h"
#include "ui/frame_aim.h"
#include "ui/input_fixture.h"
#include "ui/tutorial.h"
#include "world/block_access.h"

namespace {

class MouseButtons : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Aimed at the top of a block at (5000, 5000, 5000), from above.
        ASSERT_EQ(PlaceBlock(ship(), Whole(2), 5000, 5000, 5000), 1);
        AimAt(5000, 5000, 5000, 5001);
        // Centred over the column and 4.5 blocks above the block's top face at y 5001, so the
        // player is well clear of the placement cell.
        GamePlayer.shipPos[0] = 5000.5f;
        GamePlayer.shipPos[1] = 5005.5f;
        GamePlayer.shipPos[2] = 5000.5f;
    }
    static Ship& ship() { return WorldShips.Ships[0]; }
    // The facing is an explicit 1; tests that want the handler to choose it set 0 afterwards.
    // Component holds a row index, so the code has to go through ComponentRowOf.
    static Block Whole(uint16_t code) {
        Block block{};
        SetBlockState(block, BlockWhole);
        SetBlockFacing(block, 1);
        block.Material = 1;
        block.Component = ComponentRowOf(code);
        return block;
    }
    static void AimAt(uint16_t x, uint16_t y, uint16_t z, uint16_t placeY) {
        // Only the aim state bits become 1; the other flags in the byte survive.
        GamePlayer.aimFlags[0] = static_cast<uint8_t>((GamePlayer.aimFlags[0] & ~AimStateMask) | 1);
        GamePlayer.aimFlags[1] &= static_cast<uint8_t>(~AimInvalidBit);
        const uint16_t hit[3] = {x, y, z};
        for (int axis = 0; axis < 3; ++axis) {
            GamePlayer.hitCell[axis] = hit[axis];
            GamePlayer.placeCell[axis] = hit[axis];
        }
        GamePlayer.placeCell[1] = placeY;
    }
    static void Click(int button) {
        OnMouseButton(button, 1);
        OnMouseButton(button, 0);
    }
};

TEST_F(MouseButtons, TheMainButtonPlacesTheBuildBlockOnTheAimedFace) {
    GamePlayer.buildBlock = Whole(5);
    // Facing 0 leaves the choice to the placement, which settles on 5 for this top face.
    SetBlockFacing(GamePlayer.buildBlock, 0);
    OnMouseButton(0, 1);
    EXPECT_GT(Input.placeRepeat, 0);
    Block placed{};
    ASSERT_EQ(GetBlock(ship(), 5000, 5001, 5000, placed), LookupFound);
    EXPECT_EQ(placed.Component, ComponentRowOf(5));
    EXPECT_EQ(BlockFacing(placed), 5);
    OnMouseButton(0, 0);
    EXPECT_EQ(Input.placeRepeat, 0);

    // The same cell again is refused.
    AimAt(5000, 5000, 5000, 5001);
    Click(0);
    EXPECT_TRUE(ErrorLogContains("WARN: Unable to place block \n"));
}

// Keys and buttons are codes of one binding table: what a code is bound to
// decides its action, whether it came as a key or as a button.
TEST_F(MouseButtons, AKeyBoundToPlacingPlacesAndAButtonBoundToAKeysActionRunsIt) {
    GamePlayer.buildBlock = Whole(5);
    GameOptions.mainMouse = 'P';
    Tap('P');
    EXPECT_TRUE(BlockExists(ship(), 5000, 5001, 5000));
    EXPECT_EQ(Input.placeRepeat, 0);  // the key's release ends the repeat

    // The left button, bound to nothing now, places nothing.
    AimAt(5000, 5001, 5000, 5002);
    Click(0);
    EXPECT_FALSE(BlockExists(ship(), 5000, 5002, 5000));

    GameOptions.keyFlashlight = 4;
    const int before = GameOptions.flashlight;
    Click(4);
    EXPECT_NE(GameOptions.flashlight, before);
}

TEST_F(MouseButtons, NothingIsPlacedWithoutAValidAimOrPlacementCell) {
    // Each click has one obstacle of its own: the invalid bit, a zero in the placement cell, then
    // text entry mode. The former obstacle is removed first, so none can hide behind another. A
    // log without "Unable" shows that no placement was even tried.
    GamePlayer.aimFlags[1] |= AimInvalidBit;
    Click(0);
    GamePlayer.aimFlags[1] &= static_cast<uint8_t>(~AimInvalidBit);
    GamePlayer.placeCell[0] = 0;
    Click(0);
    UiMode = UiTextEntry;
    AimAt(5000, 5000, 5000, 5001);
    Click(0);
    EXPECT_FALSE(BlockExists(ship(), 5000, 5001, 5000));
    EXPECT_FALSE(ErrorLogContains("Unable"));
}

// Right above the block, looking down at it: the only free cell against
// its face is the player's own, so the aim frame turns red and the click
// must say why nothing is placed.
TEST_F(MouseButtons, AClickTooCloseToPlaceSaysSoOnScreen) {
    GamePlayer.shipPos[1] = 5001.5f;
    GamePlayer.pitch = -90.0f;
    GamePlayer.sinPitch = -1.0f;
    GamePlayer.cosPitch = 0.0f;
    ASSERT_TRUE(RefreshAim());
    ASSERT_EQ(GamePlayer.hitCell[1], 5000);
    ASSERT_EQ(GamePlayer.placeCell[0], 0);
    Click(0);
    EXPECT_FALSE(BlockExists(ship(), 5000, 5001, 5000));
    EXPECT_EQ(Hud.note, "Too close to place");
    EXPECT_GT(Hud.noteUntil, 0.0);
}

TEST_F(MouseButtons, TheSecondaryButtonRemovesTheAimedBlock) {
    Click(1);
    EXPECT_FALSE(BlockExists(ship(), 5000, 5000, 5000));
    EXPECT_GT(Input.placeRepeat, 0);

    AimAt(5000, 5000, 5000, 5001);
    Click(1);
    EXPECT_TRUE(ErrorLogContains("WARN: Unable to remove block \n"));
}

TEST_F(MouseButtons, ReleasingTheSecondaryButtonEndsAnAreaSelection) {
    // In aim state 3 the press removes nothing; the release drops to state 2 and zeroes the
    // corner.
    GamePlayer.aimFlags[0] = static_cast<uint8_t>((GamePlayer.aimFlags[0] & ~AimStateMask) | 3);
    GamePlayer.areaCorner[0] = 12;
    OnMouseButton(1, 1);
    EXPECT_TRUE(BlockExists(ship(), 5000, 5000, 5000));
    OnMouseButton(1, 0);
    EXPECT_EQ(GamePlayer.aimFlags[0] & AimStateMask, 2);
    EXPECT_EQ(GamePlayer.areaCorner[0], 0);
}

TEST_F(MouseButtons, TheThirdButtonPicksTheBaseVariantButNoDebugBlock) {
    Block conduit = Whole(21);
    SetBlockFacing(conduit, 4);
    // PlaceBlock replaces the block from the setup, while a click on an occupied cell is refused.
    ASSERT_EQ(PlaceBlock(ship(), conduit, 5000, 5000, 5000), 1);
    GamePlayer.buildBlock = Whole(5);
    SetBlockFacing(GamePlayer.buildBlock, 0);
    Click(2);
    EXPECT_EQ(GamePlayer.buildBlock.Component, ComponentRowOf(20));
    EXPECT_EQ(GamePlayer.buildBlock.Temperature, 800);
    EXPECT_EQ(BlockState(GamePlayer.buildBlock), BlockWhole);
    // The pick takes over the component but keeps the build block's own facing, 0, not the
    // conduit's 4.
    EXPECT_EQ(BlockFacing(GamePlayer.buildBlock), 0);

    ASSERT_EQ(PlaceBlock(ship(), Whole(1), 5000, 5000, 5000), 1);
    // Code 1 is not picked, so the build block still holds the row of code 20.
    Click(2);
    EXPECT_EQ(GamePlayer.buildBlock.Component, ComponentRowOf(20));
}

// The tutorial's building-tool steps wait for an undo that happened and
// then for a paste, each through the player's own keys and buttons.
TEST_F(MouseButtons, TheTutorialAdvancesOnAnUndoneStepAndThenOnAPaste) {
    ClearEditHistory();
    dir.WriteFile("config/language/case", "0 #DemoTutorialStart\nUndo.\n1 #Undo\nPaste.\n1 #Paste\nEnd.\n1 #F1\n");
    SetOptionText(GameOptions.language, "case");
    ASSERT_TRUE(StartTutorial());
    NextTutorialStep(GamePlayer);
    Hold(kKeyLeftControl);
    Tap('Z');  // nothing to undo yet
    EXPECT_TRUE(TutorialAwaits(TutorialAwaitUndo));
    RecordKey(kKeyLeftControl, false);
    Click(0);
    ASSERT_TRUE(BlockExists(ship(), 5000, 5001, 5000));
    Tap('Z');  // without Control it is no undo
    EXPECT_TRUE(TutorialAwaits(TutorialAwaitUndo));
    Hold(kKeyLeftControl);
    Tap('Z');
    EXPECT_FALSE(BlockExists(ship(), 5000, 5001, 5000));
    EXPECT_TRUE(TutorialAwaits(TutorialAwaitPaste));
    RecordKey(kKeyLeftControl, false);

    SetClipboard(CopyBox(ship(), Cell{5000, 5000, 5000}, Cell{5000, 5000, 5000}));
    SetPasting(true);
    AimAt(5000, 5000, 5000, 5001);
    Click(0);
    EXPECT_TRUE(BlockExists(ship(), 5000, 5001, 5000));
    EXPECT_TRUE(TutorialRunning());
    EXPECT_EQ(Tutorial.stepCode, TutorialAwaitNothing);  // the last box, until F1
    ResetPasteTool();
    EndTutorial();
    ClearEditHistory();
}

}  // namespace
