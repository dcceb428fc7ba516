#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "building/edit_history.h"
#include "building/symmetry.h"
#include "building/use_block.h"
#include "render/renderer.h"
#include "render/window.h"
#include "support/block_rows.h"
#include "support/private_display.h"
#include "ui/input_fixture.h"
#include "world/block_access.h"

namespace {

// Events sent by the X server to this process's window reach the handlers
// through the registered callbacks while frames are presented.
class InputWindow : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        dir.LinkRealConfig();
        GameOptions.antiAliasing = 0;
        // The window stays open after a test, so only the first test to run creates the display
        // and the graphics.
        if (Renderer.window == nullptr) {
            ASSERT_TRUE(UsePrivateDisplay());
            ASSERT_TRUE(InitGraphics());
        }
        RegisterInputHandlers();
        glfwFocusWindow(Renderer.window);
        // Some frames pass so that the focus request can take effect before keys are sent.
        for (int i = 0; i < 20; ++i) PresentFrame();
    }
    void TearDown() override {
        SetKeyHandler(nullptr);
        SetMouseButtonHandler(nullptr);
        InputTest::TearDown();
    }
    // To this process's window.
    static void SendTo(const std::string& command, const std::string& argument) {
        // The shell runs the inner search and puts in the first window id found for this process.
        // A failed command ends only this helper, not the calling test, whose next wait then fails
        // instead.
        const std::string window = "$(xdotool search --pid " + std::to_string(getpid()) + " | head -n 1)";
        ASSERT_EQ(std::system(("xdotool " + command + " --window " + window + " " + argument).c_str()), 0);
    }
    static bool PresentUntil(const std::function<bool()>& done) {
        // Each round waits at most 0.02 s for events, so 500 rounds give up after roughly ten
        // seconds plus drawing time.
        for (int i = 0; i < 500 && !done(); ++i) {
            glfwWaitEventsTimeout(0.02);
            PresentFrame();
        }
        return done();
    }
};

TEST_F(InputWindow, TypedKeysOpenAndFillTheTextLine) {
    SendTo("key", "t");
    // The text line must be open before more is typed, or the letters would be handled as play
    // keys.
    ASSERT_TRUE(PresentUntil([] { return UiMode == UiTextEntry && TextEntry.cursor >= 0; }));
    SendTo("type", "hi");
    EXPECT_TRUE(PresentUntil([] { return TextEntry.count == 2; }));
    EXPECT_STREQ(TextEntry.text, "hi|");
    SendTo("key", "Return");
    EXPECT_TRUE(PresentUntil([] { return UiMode == UiPlay; }));
}

TEST_F(InputWindow, WheelNotchesChangeTheReach) {
    SetBlockFacing(GamePlayer.buildBlock, 0);
    GamePlayer.reach = 5;
    // X reports the wheel as buttons: 5 is a notch down, taking the reach from 5 to 4, and 4 is a
    // notch up.
    SendTo("click", "5");
    EXPECT_TRUE(PresentUntil([] { return GamePlayer.reach == 4; }));
    SendTo("click", "4");
    EXPECT_TRUE(PresentUntil([] { return GamePlayer.reach == 5; }));
}

// The building tools' keys arrive with their modifiers held in the key table.
TEST_F(InputWindow, ControlZUndoesAndControlYAndControlShiftZRedo) {
    Ship& ship = WorldShips.Ships[0];
    // The placement is wrapped in one edit step so that a single undo removes it.
    BeginEditStep(0);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(2), 5000, 5000, 5000), 1);
    EndEditStep();
    auto present = [&ship] { return BlockExists(ship, 5000, 5000, 5000); };
    SendTo("key", "ctrl+z");
    ASSERT_TRUE(PresentUntil([&] { return !present(); }));
    SendTo("key", "ctrl+y");
    ASSERT_TRUE(PresentUntil(present));
    // Undone a second time so that the other redo shortcut has something to bring back.
    SendTo("key", "ctrl+z");
    ASSERT_TRUE(PresentUntil([&] { return !present(); }));
    SendTo("key", "ctrl+shift+z");
    EXPECT_TRUE(PresentUntil(present));
    ClearEditHistory();
}

TEST_F(InputWindow, EOpensTheAimedDoorAndOneSetsAMirrorPlaneThroughIt) {
    Ship& ship = WorldShips.Ships[0];
    const uint16_t door = ComponentRowOf(700);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(door, 1, 3), 5000, 5000, 5000), 1);
    for (uint16_t& axis : GamePlayer.hitCell) axis = 5000;
    GamePlayer.aimFlags[1] = 0;
    Block block{};
    SendTo("key", "e");
    // The lookup must succeed before the block's component is read. The opened door is the
    // component row after the closed one.
    EXPECT_TRUE(PresentUntil(
        [&] { return GetBlock(ship, 5000, 5000, 5000, block) == LookupFound && block.Component == door + 1; }));
    StopDoors();
    // E refreshed the aim, which from the player's place finds nothing.
    for (uint16_t& axis : GamePlayer.hitCell) axis = 5000;
    GamePlayer.aimFlags[1] = 0;
    SendTo("key", "1");
    EXPECT_TRUE(PresentUntil([] { return MirrorPlanesNow().on[0]; }));
    // The plane on the first axis goes through the aimed cell, whose first coordinate was set to
    // 5000.
    EXPECT_EQ(MirrorPlanesNow().through[0], 5000);
    ClearMirrorPlanes();
}

}  // namespace
