#include "ui/menus.h"

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "menu_fixture.h"
#include "net/client_link.h"
#include "ui/menus_online.h"
#include "ui/menus_settings.h"
#include "ui/online_play.h"
#include "ui/text_entry_input.h"
#include "ui/text_entry_line.h"

namespace {

class MainMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
    }
    // The Change button right of an empty password row opens the prompt for
    // it, which hides what is typed; the line goes to the page.
    static void TypeIntoRow(const char* row, const std::string& line) {
        ASSERT_GE(FindLabel(row), 0) << row;
        EXPECT_EQ(Click(FindLabel(row) + 1), MenuClickDone);
        RunOnlineRequest();
        ASSERT_EQ(UiMode, UiTextEntry);
        EXPECT_TRUE(TextEntry.hidden) << row;
        for (const char c : line) TypeCharacter(c);
        TextEntryKey(kKeyEnter);
        ASSERT_EQ(Menu.screen, ScreenOnline);
    }
};

// Online Play opens the page for playing together: the remembered address
// and name, joining and hosting; leaving only once there is something to leave.
TEST_F(MainMenu, OnlineShowsTheJoinPageWithTheRememberedAddressAndName) {
    SetOptionText(GameOptions.serverUrl, "example.org:29071");
    SetOptionText(GameOptions.playerName, "Ada");
    EXPECT_EQ(Click(1), MenuClickDone);
    EXPECT_EQ(Menu.screen, ScreenOnline);
    EXPECT_EQ(UiMode, UiMenu);
    EXPECT_GE(FindLabel("Server address: example.org:29071"), 0);
    EXPECT_GE(FindLabel("Player name: Ada"), 0);
    EXPECT_GE(FindLabel("Join a server"), 0);
    EXPECT_GE(FindLabel("Host a game"), 0);
    EXPECT_EQ(FindLabel("Leave the server"), -1);
    EXPECT_EQ(FindText(38), -1) << "the old notice is gone";
    EXPECT_EQ(Click(FindLabel("Back")), MenuClickDone);
    EXPECT_EQ(Menu.screen, ScreenMainMenu);
}

// A join that cannot start (no name) leaves the player where they were,
// single-player, with the reason on the page.
TEST_F(MainMenu, AJoinWithoutANameSaysWhyAndStaysSinglePlayer) {
    SetOptionText(GameOptions.playerName, "");
    Click(1);
    Click(FindLabel("Join a server"));
    RunOnlineRequest();
    EXPECT_EQ(LinkStateNow(), LinkState::Offline);
    EXPECT_EQ(LinkStatusText(), "A player name is needed to join");
}

// Both passwords are asked for as stars and shown as stars; Join takes them
// to the link while the options file keeps only the address and the name.
TEST_F(MainMenu, ThePasswordsShowAsStarsAndStayOutOfTheOptionsFile) {
    SetOptionText(GameOptions.serverUrl, "127.0.0.1:1");
    SetOptionText(GameOptions.playerName, "Ada");
    Click(1);
    TypeIntoRow("Password: ", "hunter2");
    TypeIntoRow("Server password: ", "open sesame");
    EXPECT_GE(FindLabel("Password: *******"), 0);
    EXPECT_GE(FindLabel("Server password: ***********"), 0);
    for (int i = 0; i < Widgets.count; ++i) {
        const std::string label = Widgets.widgets[i].label;
        EXPECT_EQ(label.find("hunter2"), std::string::npos) << label;
        EXPECT_EQ(label.find("sesame"), std::string::npos) << label;
    }

    Click(FindLabel("Join a server"));
    RunOnlineRequest();
    EXPECT_EQ(LinkStateNow(), LinkState::Connecting);
    const std::string options = dir.ReadFile("config/text/options");
    EXPECT_NE(options.find("Ada"), std::string::npos);
    EXPECT_EQ(options.find("hunter2"), std::string::npos);
    EXPECT_EQ(options.find("sesame"), std::string::npos);
    LeaveOnlinePlay();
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
    BuildTextScreen();
    EXPECT_EQ(Click(3), MenuClickDone);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_FALSE(GamePlayer.aimFlags[1] & MenuOpenBit);
}

// Labels on the text screen are decorations: the pointer over one does nothing.
TEST_F(MainMenu, APlainLabelTakesNoClick) {
    BuildTextScreen();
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
