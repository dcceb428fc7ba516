/*
 * Checks that ToggleMenu switches between play and menu, keeps the player's MenuOpenBit in step
 * and refuses other modes. UiMode and UiToggleAllowed are global, so the fixture sets them before
 * each test and puts them back afterwards.
 */
#include "ui/ui_mode.h"

#include <gtest/gtest.h>

#include "player/player.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

class UiModeSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        InitPlayer(player);
        UiToggleAllowed = 1;
        UiMode = UiPlay;
    }
    void TearDown() override {
        UiMode = UiPlay;
        UiToggleAllowed = 0;
    }
    TempDir dir;
    Player player{};
};

TEST_F(UiModeSwitch, OpensAndClosesTheMenu) {
    EXPECT_EQ(ToggleMenu(player), 1);
    EXPECT_EQ(UiMode, UiMenu);
    EXPECT_TRUE(player.aimFlags[1] & MenuOpenBit);
    EXPECT_EQ(ToggleMenu(player), 0);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_FALSE(player.aimFlags[1] & MenuOpenBit);
}

TEST_F(UiModeSwitch, DoesNothingWhileTogglingIsNotAllowed) {
    UiToggleAllowed = 0;
    // A refusal returns 0 just as closing the menu does, so only UiMode tells them apart.
    EXPECT_EQ(ToggleMenu(player), 0);
    EXPECT_EQ(UiMode, UiPlay);
}

TEST_F(UiModeSwitch, TextEntryIsNoModeToSwitchFrom) {
    UiMode = UiTextEntry;
    EXPECT_EQ(ToggleMenu(player), 0);
    EXPECT_EQ(UiMode, UiTextEntry);
    // Compares the whole log: this one line and nothing else.
    EXPECT_EQ(ReadErrorLog(), "WARN: Problem setting UI Mode \n");
}

}  // namespace
