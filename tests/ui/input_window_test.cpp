#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "render/window.h"
#include "support/private_display.h"
#include "ui/input_fixture.h"

namespace {

// Events sent by the X server to this process's window reach the handlers
// through the registered callbacks while frames are presented.
class InputWindow : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        dir.LinkRealConfig();
        GameOptions.antiAliasing = 0;
        if (Renderer.window == nullptr) {
            ASSERT_TRUE(UsePrivateDisplay());
            ASSERT_TRUE(InitGraphics());
        }
        RegisterInputHandlers();
        glfwFocusWindow(Renderer.window);
        for (int i = 0; i < 20; ++i) PresentFrame();
    }
    void TearDown() override {
        SetKeyHandler(nullptr);
        SetMouseButtonHandler(nullptr);
        InputTest::TearDown();
    }
    // To this process's window.
    static void SendTo(const std::string& command, const std::string& argument) {
        const std::string window = "$(xdotool search --pid " + std::to_string(getpid()) + " | head -n 1)";
        ASSERT_EQ(std::system(("xdotool " + command + " --window " + window + " " + argument).c_str()), 0);
    }
    static bool PresentUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            glfwWaitEventsTimeout(0.02);
            PresentFrame();
        }
        return done();
    }
};

TEST_F(InputWindow, TypedKeysOpenAndFillTheTextLine) {
    SendTo("key", "t");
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
    SendTo("click", "5");
    EXPECT_TRUE(PresentUntil([] { return GamePlayer.reach == 4; }));
    SendTo("click", "4");
    EXPECT_TRUE(PresentUntil([] { return GamePlayer.reach == 5; }));
}

}  // namespace
