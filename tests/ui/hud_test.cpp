// The HUD's state between frames: the block panel's slides, the facing
// pictures and the blinking cursor; where the lines near the top go.
#include "ui/hud.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "defs/component.h"
#include "defs/material.h"
#include "player/player.h"
#include "render/frame.h"
#include "world/block.h"

namespace {

// Both name tables are replaced by three short rows, so the expected names are known without
// loading real definitions. Row 0 keeps an empty name, and the block starts on row 1 of each
// table. The tables outlive the test, hence the clearing in TearDown.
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
        // One frame is stepped before the check because the box can still have step 0 until a
        // frame notices the new name. The limit of 100 ends the wait if the box never rests, and
        // the caller's bound of 26 then fails.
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
    // SettleMaterial watches only the material box, so the component box gets 30 more frames
    // before its name is checked.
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
    // Two frames after the change the facing box is still on its way out, while the other two have
    // not moved.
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
    // Material and component are still 1 here. State 0 alone must empty the name and keep the box
    // out.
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
    // The new deadline counts from the time of the call: 10.5 + 0.8 = 11.3, not 10.0 + 0.8. The
    // next call at 11.4 is past it, so the mark returns.
    EXPECT_DOUBLE_EQ(TextEntry.blinkDeadline, 11.3);
    BlinkTextEntry(TextEntry, 11.4);
    EXPECT_EQ(TextEntry.text[2], '|');
    InitHud();
}

bool Apart(const ScreenArea& a, const ScreenArea& b) {
    return a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
}

// The note, the link status and the frame rate as drawn in the middle, with
// the tutorial box and the guide's lines as the window sizes and interface
// scales lay them out (pixels from the centre); an empty span is no line.
TEST(HudTopLines, KeepClearOfTheTutorialBoxAndTheGuide) {
    const ScreenArea none{0, 0, 0, 0};
    const struct {
        const char* where;
        float halfWidth;
        ScreenArea box, guide;
        ScreenArea lines[3];
        bool below;  // answer: all go under the box
    } cases[] = {
        {"1024 x 768, a long status line beside the box",
         512,
         {181, 512, 179, 384},
         {-512, -250, 324, 384},
         {none, {-210, 210, 229, 245}, none},
         false},
        {"1024 x 768, a short note stays, the status moves",
         512,
         {181, 512, 179, 384},
         {-512, -250, 324, 384},
         {{-60, 60, 208, 224}, {-210, 210, 229, 245}, none},
         false},
        {"640 x 480 at 200 %, too wide for the room beside the box",
         320,
         {64, 320, 81.4f, 240},
         {-320, -125, 164, 240},
         {{-100, 100, 121.75f, 138.75f}, {-204, 204, 134.75f, 151.75f}, none},
         true},
        {"1920 x 1080 at 200 %, the frame rate would run into the guide",
         960,
         {192, 960, 64.2f, 540},
         {-960, -405, 304, 540},
         {{-150, 150, 382, 457}, {-400, 400, 422, 497}, {-370, 370, 462, 537}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        ScreenArea kept[3] = {c.lines[0], c.lines[1], c.lines[2]};
        KeepTopLinesClear(kept, 3, c.box, c.guide, -c.halfWidth);
        const float drop = c.below ? c.box.bottom - 8 - std::max({c.lines[0].top, c.lines[1].top, c.lines[2].top}) : 0;
        for (int i = 0; i < 3; ++i) {
            const ScreenArea& was = c.lines[i];
            const ScreenArea& now = kept[i];
            if (was.right <= was.left) continue;
            EXPECT_TRUE(Apart(now, c.box)) << "line " << i << " under the box at " << now.left << " " << now.bottom;
            EXPECT_TRUE(Apart(now, c.guide)) << "line " << i << " over the guide";
            EXPECT_GE(now.left, -c.halfWidth) << "line " << i;
            EXPECT_FLOAT_EQ(now.right - now.left, was.right - was.left);
            EXPECT_FLOAT_EQ(now.bottom, was.bottom + drop) << "line " << i << " left its row";
            EXPECT_FLOAT_EQ(now.top - now.bottom, was.top - was.bottom);
            const bool reached = !Apart(was, c.box);
            const float right = c.below || !reached ? was.right : c.box.left - 8;
            EXPECT_FLOAT_EQ(now.right, right) << "line " << i;
        }
    }
}

}  // namespace
