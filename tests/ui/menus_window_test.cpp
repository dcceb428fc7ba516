// The menu drawn in a real window on a virtual X server of its own: drawing records
// where each widget is, so the pointer over a drawn button hovers and clicks it.
#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/platform.h"
#include "input/ui_mode.h"
#include "menu_window_fixture.h"
#include "render/frame.h"
#include "render/key_callbacks.h"
#include "render/renderer.h"
#include "render/text.h"
#include "render/window.h"
#include "support/private_display.h"
#include "ui/hud.h"
#include "ui/input_handlers.h"
#include "ui/menus_block.h"
#include "ui/menus_settings.h"
#include "voxel/voxel_list.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb ReadPixel(int x, int y) {
    glFinish();
    uint8_t p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// A point of the 1920 x 1080 layout in GL window pixels (y up).
int LayoutX(float x) { return static_cast<int>(GameWindow.width / 2 + x * GameWindow.guiScale); }
int LayoutY(float y) { return static_cast<int>(GameWindow.height / 2 + y * GameWindow.guiScale); }

// The pixels of a layout rectangle that show the tutorial's green.
int GreenPixels(float left, float bottom, float right, float top) {
    glFinish();
    const int x0 = LayoutX(left), y0 = LayoutY(bottom), w = LayoutX(right) - x0, h = LayoutY(top) - y0;
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    int green = 0;
    for (size_t i = 0; i < p.size(); i += 4) green += p[i + 1] > p[i] + 40 && p[i + 1] > p[i + 2] + 40;
    return green;
}

using MenuWindow = MenuWindowTest;

TEST_F(MenuWindow, TheDrawnQuitButtonQuitsAndTheBlockPagesShowTheTutorialBox) {
    ASSERT_EQ(ToggleMenu(GamePlayer), 1);
    Draw();
    PointerX = 0;
    PointerY = static_cast<int16_t>(-400 * GameWindow.guiScale);
    UpdateHover();
    EXPECT_TRUE(At(3).hover);
    EXPECT_EQ(MenuClick(GamePlayer), MenuClickQuit);

    // While the tutorial runs, the box sits in the panel's right column and
    // leaves the window's corner, where it covered the panel, as it was.
    BuildComponentsPage();
    Draw();
    const Rgb cornerWithout = ReadPixel(1024 - 40, 768 - 40);
    const int columnWithout = GreenPixels(250, -42, 870, 342);
    ASSERT_TRUE(StartTutorial());
    NextTutorialStep(GamePlayer);
    Draw();
    const int column = GreenPixels(250, -42, 870, 342);
    const Rgb corner = ReadPixel(1024 - 40, 768 - 40);
    EXPECT_GT(column, columnWithout + 500);
    EXPECT_EQ(corner.r, cornerWithout.r);
    EXPECT_EQ(corner.g, cornerWithout.g);
    EXPECT_EQ(corner.b, cornerWithout.b);
    // No clickable widget of the page lies under the box (620 x 384 at (560, 150)).
    for (int i = 0; i < Widgets.count; ++i) {
        if (GuiImages[At(i).image].flags == kImageDecoration) continue;
        const bool apart = At(i).x + 100 < 560 - 310 || At(i).y + 30 < 150 - 192 || At(i).y - 30 > 150 + 192;
        EXPECT_TRUE(apart) << "widget " << i << " at " << At(i).x << ", " << At(i).y;
    }
    EndTutorial();
}

// At the smallest window and at 1024 x 768: the text page's dark boxes hold
// their whole lines, and the settings tabs stand on a panel where the main
// menu shows the scene.
TEST_F(MenuWindow, TextsSitInsideTheirBoxesAndTheSettingsOnAPanel) {
    for (const auto& size : {std::pair<int, int>{640, 480}, std::pair<int, int>{1024, 768}}) {
        SCOPED_TRACE(size.first);
        glfwSetWindowSize(Renderer.window, size.first, size.second);
        for (int i = 0; i < 200 && GameWindow.width != size.first; ++i) glfwWaitEventsTimeout(0.01);
        ASSERT_EQ(GameWindow.width, size.first);
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
        BuildTextScreen();
        Draw();
        Draw();
        for (int i = 0; i < 3; ++i) {
            const HitArea& drawn = At(i).hitArea;  // the box and its text together
            EXPECT_GT(drawn.xTo - drawn.xFrom, 2 * At(i).labelWidth) << "line " << i << ": " << At(i).label;
        }
        BuildMainMenu();
        Draw();
        const Rgb scene = ReadPixel(LayoutX(-700), LayoutY(-300));
        BuildSettingsTab(ScreenGraphicsTab);
        Draw();
        const Rgb panel = ReadPixel(LayoutX(-700), LayoutY(-300));
        EXPECT_TRUE(panel.r != scene.r || panel.g != scene.g || panel.b != scene.b);
        EXPECT_GT(panel.b, panel.r) << "the panel is dark blue";
        UiToggleAllowed = 1;
        ASSERT_EQ(ToggleMenu(GamePlayer), 0);
    }
}

// Clicks on the menu sent through the X server to the window: each click
// acts on the widget drawn under the pointer at that moment, and every click
// counts, however many arrive between two frames.
class MenuClicksWindow : public MenuWindow {
protected:
    void SetUp() override {
        MenuWindow::SetUp();
        RegisterInputHandlers();
        glfwFocusWindow(Renderer.window);
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
        for (int i = 0; i < 5; ++i) Frame();
    }
    void TearDown() override {
        SetMouseButtonHandler(nullptr);
        MenuWindow::TearDown();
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

// Nothing redraws an unchanged picture, so what the HUD shows by the clock
// asks for its own frames: the note's end, the cursor's blink, the counter.
TEST_F(MenuWindow, TheHudAsksForAFrameWhenItsClockChangesIt) {
    UiMode = UiPlay;
    GamePlayer.suitFlags &= static_cast<uint8_t>(~SuitSealedBit);  // no block panel sliding in
    const double now = PlatformSeconds();
    auto drawnAt = [&](double time) {
        FrameDue(GamePlayer, time);  // the frame about to be drawn
        Draw();
    };
    ShowHudNote("Saved", now);
    drawnAt(now);
    EXPECT_FALSE(FrameDue(GamePlayer, now + 2.9));
    EXPECT_TRUE(FrameDue(GamePlayer, now + 3.0));

    Hud.noteUntil = 0;
    drawnAt(now);
    EXPECT_FALSE(FrameDue(GamePlayer, now + 1000.0));

    TextEntry.cursor = 0;
    TextEntry.blinkDeadline = now + 0.8;
    drawnAt(now);
    EXPECT_FALSE(FrameDue(GamePlayer, now + 0.7));
    EXPECT_TRUE(FrameDue(GamePlayer, now + 0.8));
    TextEntry.cursor = kNoTextEntry;

    DebugOverlay = 1;
    drawnAt(now);
    EXPECT_FALSE(FrameDue(GamePlayer, now + 0.5));
    EXPECT_TRUE(FrameDue(GamePlayer, PlatformSeconds() + 1.0));
    DebugOverlay = 0;
}

}  // namespace
