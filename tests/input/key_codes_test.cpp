/*
 * Checks two separate steps of input: GameKeyCode turns a GLFW key number into the game's own
 * code, and RecordKey and RecordMouseButton fill tables that KeyDown and MouseButtonDown read
 * back. The second test feeds game codes straight in, without GLFW. Those tables are shared state,
 * so it clears them first.
 */
#include "input/key_codes.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

namespace {

TEST(KeyCodes, LibraryKeysBecomeTheGameCodes) {
    struct Case {
        int library;
        int game;
    };
    // Printable keys keep GLFW's number (W is 87), while the others are renumbered in runs: F1 is
    // 258, so F25 is 258 + 24 = 282. WORLD_1 has no game code and must come back as kKeyUnknown.
    const Case cases[] = {
        {GLFW_KEY_W, 87},
        {GLFW_KEY_SPACE, 32},
        {GLFW_KEY_0, 48},
        {GLFW_KEY_GRAVE_ACCENT, 96},
        {GLFW_KEY_ESCAPE, 257},
        {GLFW_KEY_F1, 258},
        {GLFW_KEY_F4, 261},
        {GLFW_KEY_F12, 269},
        {GLFW_KEY_F25, 282},
        {GLFW_KEY_UP, 283},
        {GLFW_KEY_DOWN, 284},
        {GLFW_KEY_LEFT, 285},
        {GLFW_KEY_RIGHT, 286},
        {GLFW_KEY_LEFT_SHIFT, 287},
        {GLFW_KEY_RIGHT_SHIFT, 288},
        {GLFW_KEY_LEFT_CONTROL, 289},
        {GLFW_KEY_LEFT_ALT, 291},
        {GLFW_KEY_RIGHT_ALT, 292},
        {GLFW_KEY_TAB, 293},
        {GLFW_KEY_ENTER, 294},
        {GLFW_KEY_BACKSPACE, 295},
        {GLFW_KEY_PAGE_UP, 298},
        {GLFW_KEY_PAGE_DOWN, 299},
        {GLFW_KEY_HOME, 300},
        {GLFW_KEY_END, 301},
        {GLFW_KEY_KP_0, 302},
        {GLFW_KEY_KP_9, 311},
        {GLFW_KEY_KP_ENTER, 318},
        {GLFW_KEY_CAPS_LOCK, 320},
        {GLFW_KEY_MENU, 325},
        {GLFW_KEY_PRINT_SCREEN, kKeyPrintScreen},
        {GLFW_KEY_WORLD_1, kKeyUnknown},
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
    // One past the last key and one before the first button: both writes must be dropped, and
    // reads outside the tables answer false.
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

}  // namespace
