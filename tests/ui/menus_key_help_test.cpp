// The key help page: H opens it from play and closes it again, the main
// menu's button opens it, and it lists what every action is bound to now and
// the building tools with the player's own buttons.
#include "ui/menus_key_help.h"

#include <string>

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "menu_fixture.h"
#include "ui/input_handlers.h"
#include "ui/key_bindings.h"

namespace {

class KeyHelpPage : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        UiToggleAllowed = 1;
    }
    static void Tap(int key) {
        OnKey(key, 1);
        OnKey(key, 0);
    }
};

TEST_F(KeyHelpPage, HOpensItFromPlayAndClosesItAgain) {
    Tap(kKeyHelp);
    ASSERT_EQ(UiMode, UiMenu);
    EXPECT_EQ(Menu.screen, ScreenKeyHelp);
    Tap(kKeyHelp);
    EXPECT_EQ(UiMode, UiPlay);

    ASSERT_EQ(ToggleMenu(GamePlayer), 1);
    Click(kMainKeyHelp);
    EXPECT_EQ(Menu.screen, ScreenKeyHelp);
    Click(FindLabel("Back"));
    EXPECT_EQ(Menu.screen, ScreenMainMenu);
}

TEST_F(KeyHelpPage, ItListsTheBindingsOfNowAndTheToolsWithThePlayersButtons) {
    BindAction(ActionOfOptionKey("MainMouse"), 'G');
    BindAction(ActionOfOptionKey("MoveForward"), 'I');
    BuildKeyHelp();
    for (int action = 0; action < kActionCount; ++action) {
        const int name = FindText(ActionTextNumber(action));
        ASSERT_GE(name, 0) << kControlOptions[action].key;
        EXPECT_EQ(At(name + 1).label, ControlName(ActionCode(action))) << kControlOptions[action].key;
    }
    EXPECT_EQ(At(FindText(ActionTextNumber(ActionOfOptionKey("MoveForward"))) + 1).label, std::string("I"));
    EXPECT_GE(FindLabel("Ctrl + G drag: fill a box"), 0);
    EXPECT_GE(FindLabel("1, 2, 3 mirror planes, 0 clears them"), 0);
    EXPECT_GE(FindLabel("A red aim frame: too close to place"), 0);
}

}  // namespace
