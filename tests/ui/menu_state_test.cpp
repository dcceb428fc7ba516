#include "ui/menu_state.h"

#include <thread>

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "support/log_capture.h"

namespace {

using UiModeSwitch = MenuTest;

TEST_F(UiModeSwitch, OpeningShowsTheFiveMainMenuButtonsAndClosingReturnsToPlay) {
    EXPECT_EQ(ToggleMenu(GamePlayer), 1);
    EXPECT_EQ(UiMode, UiMenu);
    EXPECT_TRUE(GamePlayer.aimFlags[1] & MenuOpenBit);
    EXPECT_EQ(Menu.screen, ScreenMainMenu);
    ASSERT_EQ(Widgets.count, 6);  // and the key help's button after them
    EXPECT_STREQ(At(kMainKeyHelp).label, "Keys (H)");
    const struct {
        int text;
        int16_t y;
    } buttons[] = {{65, 400}, {20, -200}, {14, 200}, {15, -400}, {12, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(At(i).image, 1);
        EXPECT_STREQ(At(i).label, InterfaceText(buttons[i].text));
        EXPECT_EQ(At(i).x, 0);
        EXPECT_EQ(At(i).y, buttons[i].y);
    }
    EXPECT_EQ(ToggleMenu(GamePlayer), 0);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_FALSE(GamePlayer.aimFlags[1] & MenuOpenBit);
}

TEST_F(UiModeSwitch, DoesNothingWhileTogglingIsNotAllowed) {
    UiToggleAllowed = 0;
    // A refusal returns 0 just as closing does, so the mode and widget count are checked too.
    EXPECT_EQ(ToggleMenu(GamePlayer), 0);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_EQ(Widgets.count, 0);
}

TEST_F(UiModeSwitch, TextEntryIsNoModeToSwitchFrom) {
    UiMode = UiTextEntry;
    EXPECT_EQ(ToggleMenu(GamePlayer), 0);
    EXPECT_EQ(UiMode, UiTextEntry);
    EXPECT_TRUE(ErrorLogContains("WARN: Problem setting UI Mode \n"));
}

// The focus check opens the menu from a worker thread: the widgets stay the
// main thread's, which builds the main menu before it next draws or clicks.
TEST_F(UiModeSwitch, OpeningOnAnotherThreadLeavesTheMainMenuToTheMainThread) {
    BuildTextScreen();
    std::thread worker([] { ToggleMenu(GamePlayer); });
    worker.join();
    EXPECT_EQ(UiMode, UiMenu);
    EXPECT_EQ(Menu.screen, ScreenText);
    BuildPendingMainMenu();
    EXPECT_EQ(Menu.screen, ScreenMainMenu);
    EXPECT_EQ(Widgets.count, 6);
}

}  // namespace
