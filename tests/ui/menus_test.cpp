/*
 * Clicks through the main menu, the text screen and the settings tabs by widget index, checking
 * the click's answer, the screen shown and whether play resumes. Each screen refills the same
 * widget list, so an index means something else after a click that changes the screen.
 */
#include "ui/menus.h"

#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "ui/menus_settings.h"

namespace {

class MainMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
    }
};

TEST_F(MainMenu, OnlineShowsTheTextScreen) {
    for (int button : {1}) {
        BuildMainMenu();
        EXPECT_EQ(Click(button), MenuClickDone);
        EXPECT_EQ(Menu.screen, ScreenText) << "button " << button;
        ASSERT_EQ(Widgets.count, 4);
        EXPECT_STREQ(At(0).label, InterfaceText(38));
        EXPECT_STREQ(At(3).label, InterfaceText(39));
        EXPECT_EQ(UiMode, UiMenu);
    }
}

TEST_F(MainMenu, ContinueBuildingGoesBackToBuilding) {
    EXPECT_EQ(At(0).y, 400);
    EXPECT_EQ(Click(0), MenuClickDone);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_FALSE(GamePlayer.aimFlags[1] & MenuOpenBit);
}

TEST_F(MainMenu, TheBottomButtonAnswersQuit) {
    EXPECT_EQ(At(3).y, -400);
    // Quitting is only answered to the caller; the menu itself stays open.
    EXPECT_EQ(Click(3), MenuClickQuit);
    EXPECT_EQ(UiMode, UiMenu);
}

TEST_F(MainMenu, TheTextScreenButtonReturnsToPlay) {
    Click(1);
    // Index 3 was the quit button on the main menu; here it must act as the text screen's button.
    EXPECT_EQ(Click(3), MenuClickDone);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_FALSE(GamePlayer.aimFlags[1] & MenuOpenBit);
}

// Labels on the text screen are decorations: the pointer over one does nothing.
TEST_F(MainMenu, APlainLabelTakesNoClick) {
    Click(1);
    // The answer is the same as for a working button, so the screen and mode have to show that
    // nothing happened.
    EXPECT_EQ(Click(1), MenuClickDone);
    EXPECT_EQ(Menu.screen, ScreenText);
    EXPECT_EQ(UiMode, UiMenu);
}

TEST_F(MainMenu, EscapeDoesNothingOnASettingsTabAndDoneWritesTheOptionsAndPlays) {
    Click(2);
    ASSERT_EQ(Menu.screen, ScreenGraphicsTab);
    EXPECT_EQ(ToggleMenu(GamePlayer), 0);
    EXPECT_EQ(UiMode, UiMenu);
    EXPECT_EQ(dir.ReadFile("config/text/options"), "");

    GameOptions.fov = 85;
    EXPECT_EQ(Click(FindText(78)), MenuClickDone);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_EQ(UiToggleAllowed, 1);
    EXPECT_EQ(Menu.closeRequest, 0);
    // Drops the 85 from memory, so the value read back can only come from the written file.
    ResetOptions();
    ASSERT_TRUE(ReadOptions());
    EXPECT_EQ(GameOptions.fov, 85);
}

TEST_F(MainMenu, TheTabsSwitchAndMarkTheShownOne) {
    BuildSettingsTab(ScreenGraphicsTab);
    // Counting down from 4 makes every click change the tab, as the first one shown is 0. The
    // tabs' screen numbers must follow the order of their widgets.
    for (int tab = 4; tab >= 0; --tab) {
        Click(tab);
        EXPECT_EQ(Menu.screen, ScreenGraphicsTab + tab);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(At(i).image, i == tab ? 25 : 23) << "tab " << tab << " widget " << i;
        EXPECT_STREQ(At(5).label, InterfaceText(78));
    }
}

}  // namespace
