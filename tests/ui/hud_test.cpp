// The HUD's state between frames: the block panel's slides, the facing
// pictures and the blinking cursor.
#include "ui/hud.h"

#include <gtest/gtest.h>

#include "defs/component.h"
#include "defs/material.h"
#include "player/player.h"
#include "render/frame.h"
#include "world/block.h"

namespace {

class BlockPanel : public ::testing::Test {
protected:
    void SetUp() override {
        InitHud();
        MaterialTable.assign(3, MaterialDef{});
        MaterialTable[1].displayName = "Steel";
        MaterialTable[2].displayName = "Glass";
        ComponentTable.clear();
        ComponentTable.resize(3);
        ComponentTable[1].displayName = "Block";
        ComponentTable[2].displayName = "Plating";
        block = Block{};
        SetBlockState(block, 1);
        block.Material = 1;
        block.Component = 1;
    }
    void TearDown() override {
        MaterialTable.clear();
        ComponentTable.clear();
    }

    // Frames until the material box is at rest again.
    int SettleMaterial() {
        int frames = 0;
        do {
            StepBlockPanel(block);
            ++frames;
        } while (Hud.materialBox.step != 0 && frames < 100);
        return frames;
    }

    Block block;
};

TEST_F(BlockPanel, FirstFramesSlideTheNamesInWhileAutomaticFacingStays) {
    const int frames = SettleMaterial();
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 26);
    EXPECT_EQ(Hud.shownMaterial, "Steel");
    EXPECT_EQ(Hud.materialBox.offset, 0);
    for (int i = 0; i < 30; ++i) StepBlockPanel(block);
    EXPECT_EQ(Hud.shownComponent, "Block");
    EXPECT_EQ(Hud.componentBox.offset, 0);
    EXPECT_EQ(Hud.facingBox.offset, 0);
    EXPECT_EQ(Hud.shownFacing, 0);
}

TEST_F(BlockPanel, RotationMovesNothingAndFacingMovesOnlyItsBox) {
    for (int i = 0; i < 60; ++i) StepBlockPanel(block);
    SetBlockRotation(block, 2);
    StepBlockPanel(block);
    StepBlockPanel(block);
    EXPECT_EQ(Hud.materialBox.step, 0);
    EXPECT_EQ(Hud.componentBox.step, 0);
    EXPECT_EQ(Hud.facingBox.step, 0);
    SetBlockFacing(block, 6);
    StepBlockPanel(block);
    StepBlockPanel(block);
    EXPECT_LT(Hud.facingBox.offset, 0);
    EXPECT_EQ(Hud.materialBox.offset, 0);
    EXPECT_EQ(Hud.componentBox.offset, 0);
    for (int i = 0; i < 30; ++i) StepBlockPanel(block);
    EXPECT_EQ(Hud.shownFacing, 6);
    EXPECT_EQ(Hud.facingBox.offset, 0);
}

TEST_F(BlockPanel, NothingSelectedSlidesOutAndStaysOut) {
    SetBlockState(block, 0);
    for (int i = 0; i < 60; ++i) StepBlockPanel(block);
    EXPECT_LT(Hud.materialBox.offset, -250);
    EXPECT_EQ(Hud.shownMaterial, "");
}

// The eyedropper changes the block between two frames and then nothing
// else moves: the panel alone has to keep asking for frames until it shows
// the new block.
TEST_F(BlockPanel, APickedBlockKeepsFramesComingUntilThePanelShowsIt) {
    const Player view{};
    auto drawDueFrames = [&] {
        int frames = 0;
        while (frames < 200 && FrameDue(view, 0.0)) {
            StepBlockPanel(block);
            ++frames;
        }
        return frames;
    };
    RequestRedraw();
    drawDueFrames();
    ASSERT_EQ(Hud.shownMaterial, "Steel");
    block.Material = 2;
    RequestRedraw();  // the click's own frame
    EXPECT_GT(drawDueFrames(), 20);
    EXPECT_EQ(Hud.shownMaterial, "Glass");
    EXPECT_EQ(Hud.materialBox.offset, 0);
}

TEST(HudDebugOverlay, TheFrameRateLineSaysWhatItsNumbersAre) {
    EXPECT_EQ(FrameRateLine(64, 1.0f), "64 fps, detail 100 %");
    EXPECT_EQ(FrameRateLine(12, 1.0f / 16), "12 fps, detail 6 %");
}

TEST(HudPictures, FacingCodesPickTheirImages) {
    const uint8_t expected[8] = {42, 48, 46, 47, 44, 45, 43, 0};
    for (uint8_t facing = 0; facing < 8; ++facing) EXPECT_EQ(FacingImage(facing), expected[facing]) << int(facing);
}

TEST(HudCursor, BlinksOnlyPastItsDeadline) {
    InitHud();
    BlinkTextEntry(TextEntry, 100.0);  // no entry open: nothing happens
    EXPECT_EQ(TextEntry.text[0], 0);
    TextEntry.cursor = 2;
    TextEntry.text[0] = 'h';
    TextEntry.text[1] = 'i';
    TextEntry.text[2] = '|';
    TextEntry.blinkDeadline = 10.0;
    BlinkTextEntry(TextEntry, 9.0);
    EXPECT_EQ(TextEntry.text[2], '|');
    BlinkTextEntry(TextEntry, 10.5);
    EXPECT_EQ(TextEntry.text[2], ' ');
    EXPECT_DOUBLE_EQ(TextEntry.blinkDeadline, 11.3);
    BlinkTextEntry(TextEntry, 11.4);
    EXPECT_EQ(TextEntry.text[2], '|');
    InitHud();
}

}  // namespace
