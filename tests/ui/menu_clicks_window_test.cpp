// Clicks on the menu sent through the X server to a real window: each click
// acts on the widget drawn under the pointer at that moment, and every click
// counts, however many arrive between two frames.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "menu_fixture.h"
#include "render/frame.h"
#include "render/key_callbacks.h"
#include "render/text.h"
#include "render/window.h"
#include "support/private_display.h"
#include "ui/hud.h"
#include "ui/input_handlers.h"
#include "ui/menus_settings.h"
#include "voxel/voxel_list.h"

namespace {

class MenuClicksWindow : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ErrorLogInit();
        GameOptions.screenWidth = 1024;
        GameOptions.screenHeight = 768;
        GameOptions.antiAliasing = 0;
        ASSERT_TRUE(UsePrivateDisplay());
        ASSERT_TRUE(InitGraphics());
        InitFonts();
        ASSERT_EQ(LoadGuiImageTable(), 0);
        InitHud();
        SetFrameOverlay(DrawInterfaceLayer);
        RegisterInputHandlers();
        glfwFocusWindow(Renderer.window);
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
        for (int i = 0; i < 5; ++i) Frame();
    }
    void TearDown() override {
        SetMouseButtonHandler(nullptr);
        MenuTest::TearDown();
    }
    void Frame() {
        DrawFrame(GamePlayer, list);
        PresentFrame();
    }
    static void Send(const std::string& arguments) {
        const std::string window = "$(xdotool search --pid " + std::to_string(getpid()) + " | head -n 1)";
        ASSERT_EQ(std::system(("xdotool " + arguments + " --window " + window + " 1").c_str()), 0) << arguments;
    }
    // The pointer to the middle of a widget as last drawn.
    static void PointAt(int index) {
        const HitArea& area = At(index).hitArea;
        const int x = GameOptions.screenWidth / 2 - (area.xFrom + area.xTo) / 2;
        const int y = GameOptions.screenHeight / 2 - (area.yFrom + area.yTo) / 2;
        const std::string window = "$(xdotool search --pid " + std::to_string(getpid()) + " | head -n 1)";
        const std::string command =
            "xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y);
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            glfwWaitEventsTimeout(0.02);
            Frame();
        }
        return done();
    }
    VoxelList list{};
};

// Settings opens the graphics tab; a second click without moving the
// pointer lands where the Settings button was, on nothing of the new tab,
// and must not reach the tab that took the button's slot in the list.
TEST_F(MenuClicksWindow, ASecondClickActsOnWhatIsDrawnThere) {
    const int settings = FindText(14);
    ASSERT_GE(settings, 0);
    PointAt(settings);
    ASSERT_TRUE(FramesUntil([&] { return At(settings).hover; }));
    Send("click");
    ASSERT_TRUE(FramesUntil([] { return Menu.screen == ScreenGraphicsTab; }));
    for (int i = 0; i < 3; ++i) Frame();
    Send("click");
    for (int i = 0; i < 20; ++i) {
        glfwWaitEventsTimeout(0.02);
        Frame();
    }
    EXPECT_EQ(Menu.screen, ScreenGraphicsTab);
}

// Five clicks on the volume's plus arrow, all sent before the next frame:
// the volume rises five steps and the arrow shows each of them.
TEST_F(MenuClicksWindow, EveryClickOnASliderArrowCounts) {
    BuildSettingsTab(ScreenSoundTab);
    GameOptions.soundVolume = 0.5f;
    BuildSettingsTab(ScreenSoundTab);
    for (int i = 0; i < 3; ++i) Frame();
    int minus = -1;  // text 47 names the tab too: the slider's comes after the six tab widgets
    for (int i = 6; i < Widgets.count && minus < 0; ++i)
        if (std::string(At(i).label) == InterfaceText(47)) minus = i;
    ASSERT_GE(minus, 0);
    const int plus = minus + 3;
    PointAt(plus);
    ASSERT_TRUE(FramesUntil([&] { return At(plus).hover; }));
    Send("click --repeat 5 --delay 1");
    EXPECT_TRUE(FramesUntil([] { return std::lround(GameOptions.soundVolume * 100.0f) == 55; }))
        << GameOptions.soundVolume;
    for (int i = 0; i < 10; ++i) {
        glfwWaitEventsTimeout(0.02);
        Frame();
    }
    EXPECT_EQ(std::lround(GameOptions.soundVolume * 100.0f), 55);
    EXPECT_STREQ(At(plus).label, "55");
}

}  // namespace
