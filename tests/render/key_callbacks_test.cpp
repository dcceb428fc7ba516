#include "render/key_callbacks.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "render/renderer.h"
#include "render/window.h"
#include "support/private_display.h"
#include "support/temp_dir.h"

namespace {

// A press is stored as the key's code and a release as its negative, so one list shows both kinds
// and their order.
std::vector<int> keyEvents;
void CollectKey(int key, int action) { keyEvents.push_back(action ? key : -key); }

// A key pressed on the X server reaches the table and the game's handler
// with the game's code, on the thread that polls the window.
TEST(KeyCallbacks, KeysPressedInTheWindowReachTheTableAndTheHandler) {
    TempDir dir;
    dir.LinkRealConfig();
    ErrorLogInit();
    ASSERT_TRUE(UsePrivateDisplay());
    GameOptions.antiAliasing = 0;
    ASSERT_TRUE(InitGraphics());
    RegisterInputState();
    SetKeyHandler(CollectKey);
    keyEvents.clear();
    glfwFocusWindow(Renderer.window);
    for (int i = 0; i < 20; ++i) PresentFrame();
    const std::string window = "$(xdotool search --pid " + std::to_string(getpid()) + " | head -n 1)";
    ASSERT_EQ(std::system(("xdotool keydown --window " + window + " F4").c_str()), 0);
    // The event arrives some time after xdotool returns, so the loop polls, waiting about ten
    // seconds at most.
    for (int i = 0; i < 500 && !KeyDown(kKeyF4); ++i) {
        glfwWaitEventsTimeout(0.02);
        PresentFrame();
    }
    EXPECT_TRUE(KeyDown(kKeyF4));
    ASSERT_EQ(std::system(("xdotool keyup --window " + window + " F4").c_str()), 0);
    for (int i = 0; i < 500 && KeyDown(kKeyF4); ++i) {
        glfwWaitEventsTimeout(0.02);
        PresentFrame();
    }
    EXPECT_FALSE(KeyDown(kKeyF4));
    EXPECT_EQ(keyEvents, (std::vector<int>{kKeyF4, -kKeyF4}));
    SetKeyHandler(nullptr);
}

}  // namespace
