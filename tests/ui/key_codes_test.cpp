/*
 * Checks the way a key takes from the window library to the game: its translation to a game code,
 * the table of held keys and buttons, and the handler call. The first two tests need no window and
 * call the functions directly. The last opens a window on a private display, registers the input
 * state and handler, and has xdotool press and release a key while frames are presented.
 */
#include "ui/key_codes.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/options.h"
#include "render/window.h"
#include "support/private_display.h"
#include "support/temp_dir.h"

// Mesa and the X libraries keep their allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its exact name, so it needs C linkage. Each line of the
    // result is one pattern for leaks to leave out of the report.
    return "leak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libX11.so\nleak:libglfw.so\n"
           "leak:libLLVM\nleak:libgallium\nleak:libdrm\nleak:libxcb\n";
}

namespace {

TEST(KeyCodes, LibraryKeysBecomeTheGameCodes) {
    struct Case {
        int library;
        int game;
    };
    // The expected codes are plain numbers, so a shift in the game's constants shows up here. Runs
    // are checked at their ends: F1 is 258 and F25 is 258 + 24 = 282. The last three keys have no
    // game code.
    const Case cases[] = {
        {GLFW_KEY_W, 87},          {GLFW_KEY_SPACE, 32},       {GLFW_KEY_0, 48},
        {GLFW_KEY_GRAVE_ACCENT, 96}, {GLFW_KEY_ESCAPE, 257},   {GLFW_KEY_F1, 258},
        {GLFW_KEY_F4, 261},        {GLFW_KEY_F12, 269},        {GLFW_KEY_F25, 282},
        {GLFW_KEY_UP, 283},        {GLFW_KEY_DOWN, 284},       {GLFW_KEY_LEFT, 285},
        {GLFW_KEY_RIGHT, 286},     {GLFW_KEY_LEFT_SHIFT, 287}, {GLFW_KEY_RIGHT_SHIFT, 288},
        {GLFW_KEY_LEFT_CONTROL, 289}, {GLFW_KEY_LEFT_ALT, 291}, {GLFW_KEY_RIGHT_ALT, 292},
        {GLFW_KEY_TAB, 293},       {GLFW_KEY_ENTER, 294},      {GLFW_KEY_BACKSPACE, 295},
        {GLFW_KEY_PAGE_UP, 298},   {GLFW_KEY_PAGE_DOWN, 299},  {GLFW_KEY_HOME, 300},
        {GLFW_KEY_END, 301},       {GLFW_KEY_KP_0, 302},       {GLFW_KEY_KP_9, 311},
        {GLFW_KEY_KP_ENTER, 318},  {GLFW_KEY_CAPS_LOCK, 320},  {GLFW_KEY_MENU, 325},
        {GLFW_KEY_PRINT_SCREEN, kKeyUnknown}, {GLFW_KEY_WORLD_1, kKeyUnknown},
        {GLFW_KEY_UNKNOWN, kKeyUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        EXPECT_EQ(GameKeyCode(c.library), c.game);
    }
}

TEST(KeyCodes, TableHoldsWhatWasRecordedAndIgnoresCodesOutsideIt) {
    ClearInputState();
    RecordKey(kKeyF4, true);
    RecordMouseButton(1, true);
    // The table size is one past the last valid code, and -1 lies before the first button. Both
    // writes must be dropped, and reads outside the table give false.
    RecordKey(kKeyTableSize, true);
    RecordMouseButton(-1, true);
    EXPECT_TRUE(KeyDown(kKeyF4));
    EXPECT_TRUE(MouseButtonDown(1));
    EXPECT_FALSE(KeyDown(kKeyF5));
    EXPECT_FALSE(KeyDown(kKeyTableSize));
    EXPECT_FALSE(KeyDown(kKeyUnknown));
    EXPECT_FALSE(MouseButtonDown(kMouseButtonCount));
    RecordKey(kKeyF4, false);
    EXPECT_FALSE(KeyDown(kKeyF4));
}

// Kept outside the test because CollectKey is a plain function and cannot capture. A press is
// stored as the code and a release as its negative, so the order and kind of events fit in one
// list.
std::vector<int> keyEvents;
void CollectKey(int key, int action) {
    keyEvents.push_back(action ? key : -key);
}

// A key pressed on the X server reaches the table and the game's handler
// with the game's code, on the thread that polls the window.
TEST(KeyCodes, KeysPressedInTheWindowReachTheTableAndTheHandler) {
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
    // Press and release are sent as two commands, with a wait between them. Sent together, both
    // could arrive in one poll, and the table would never be seen with the key down.
    ASSERT_EQ(std::system(("xdotool keydown --window " + window + " F4").c_str()), 0);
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
    // Exactly one press and one release are expected, so a doubled event fails even when the table
    // is right.
    EXPECT_EQ(keyEvents, (std::vector<int>{kKeyF4, -kKeyF4}));
    SetKeyHandler(nullptr);
}

}  // namespace
