// The table of bindable actions and the Controls tab that rebinds them: a
// click on a binding, then a key or button press, binds it; the options
// file keeps it; conflicts are shown; reset brings the defaults back.
#include "ui/key_bindings.h"

#include <string>

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "menu_fixture.h"
#include "ui/input_handlers.h"
#include "ui/menus_settings.h"

namespace {

// Opens the Controls tab directly, without clicking through the menu. Rows are found by their
// label and actions by their option field, so the tests do not depend on the order of the widgets
// or of the action table.
class ControlsTabTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        UiMode = UiMenu;
        BuildSettingsTab(ScreenControlsTab);
    }
    // The binding button beside an action's name.
    static int BindingOf(int action) { return FindText(ActionTextNumber(action)) + 1; }
    // Compares member pointers along the table and gives kNoAction if no action uses the field.
    static int ActionOf(Relaxed<int32_t> Options::*field) {
        for (int action = 0; action < kActionCount; ++action) {
            if (kControlOptions[action].field == field) return action;
        }
        return kNoAction;
    }
};

// Mouse buttons and keys share one range of numbers: 0 and 2 are buttons, while 32 is the space
// key. A code without a name, such as 999, falls back to its number.
TEST(ControlNames, KeysAndButtonsReadAsTheirNames) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{'W', "W"},
                 {' ', "Space"},
                 {0, "Left mouse"},
                 {2, "Middle mouse"},
                 {kKeyF11, "F11"},
                 {kKeyPrintScreen, "Print Screen"},
                 {kKeyPad0 + 7, "Pad 7"},
                 {kKeyLeftAlt, "Left Alt"},
                 {999, "Key 999"}};
    for (const auto& c : cases) EXPECT_EQ(ControlName(c.code), c.name) << c.code;
}

TEST_F(ControlsTabTest, EveryActionIsListedWithItsKey) {
    for (int action = 0; action < kActionCount; ++action) {
        // This has to stop the test when the name is absent: FindText gives -1 then, and BindingOf
        // would turn that into 0, the index of an unrelated widget.
        ASSERT_GE(FindText(ActionTextNumber(action)), 0) << kControlOptions[action].key;
        EXPECT_EQ(At(BindingOf(action)).label, ControlName(ActionCode(action))) << kControlOptions[action].key;
    }
}

TEST_F(ControlsTabTest, AClickThenAKeyBindsItAndTheOptionsFileKeepsIt) {
    const int forward = ActionOf(&Options::keyMoveForward);
    // The click only starts the rebinding. The button shows the prompt until the next press
    // supplies the code.
    Click(BindingOf(forward));
    EXPECT_EQ(RebindingAction(), forward);
    EXPECT_EQ(At(BindingOf(forward)).label, std::string(InterfaceText(TextPressKey)));
    OnKey('I', 1);
    EXPECT_EQ(GameOptions.keyMoveForward, 'I');
    EXPECT_EQ(RebindingAction(), kNoAction);
    EXPECT_EQ(At(BindingOf(forward)).label, std::string("I"));

    ASSERT_TRUE(WriteOptions());
    // The reset between writing and reading puts the default back, so 'I' can only have come from
    // the file.
    ResetOptions();
    ASSERT_TRUE(ReadOptions());
    EXPECT_EQ(GameOptions.keyMoveForward, 'I');
    // 'I' is stored as its number, 73. The line breaks on both sides make the whole line match, so
    // neither a longer name nor a longer number would pass.
    EXPECT_NE(dir.ReadFile("config/text/options").find("\nMoveForward 73\n"), std::string::npos);
}

// Z, the default of MoveUp, moves the view down (the world's y runs down
// the screen), so the row that reads "Up" must rebind MoveDown.
TEST_F(ControlsTabTest, TheRowsNamedUpAndDownRebindTheThrustThatMovesThatWay) {
    const struct {
        const char* name;
        Relaxed<int32_t> Options::*field;
    } rows[] = {{"Up", &Options::keyMoveDown}, {"Down", &Options::keyMoveUp}};
    for (const auto& row : rows) {
        const int label = FindLabel(row.name);
        ASSERT_GE(label, 0) << row.name;
        Click(label + 1);
        OnKey('K', 1);
        EXPECT_EQ(GameOptions.*row.field, 'K') << row.name;
        BuildSettingsTab(ScreenControlsTab);
    }
}

TEST_F(ControlsTabTest, MouseButtonsBindAndEscapeCancels) {
    const int flashlight = ActionOf(&Options::keyFlashlight);
    Click(BindingOf(flashlight));
    OnKey(kKeyEscape, 1);
    EXPECT_EQ(GameOptions.keyFlashlight, 'F');
    EXPECT_EQ(UiMode, UiMenu);  // the Escape went to the binding, not to the menu

    Click(BindingOf(flashlight));
    // Buttons are counted from 0 in the code and from 1 in the label, so button 4 reads "Mouse 5".
    OnMouseButton(4, 1);
    EXPECT_EQ(GameOptions.keyFlashlight, 4);
    EXPECT_EQ(At(BindingOf(flashlight)).label, std::string("Mouse 5"));
}

TEST_F(ControlsTabTest, ConflictsAreShownAndResetBringsTheDefaults) {
    const int use = ActionOf(&Options::keyUse);
    const int stop = ActionOf(&Options::keyStop);
    Click(BindingOf(use));
    // Space is already the stop key, so binding it to use as well puts both actions in conflict,
    // not just the one changed last.
    OnKey(' ', 1);
    EXPECT_TRUE(ActionConflicts(use));
    EXPECT_TRUE(ActionConflicts(stop));
    const std::string twice = std::string("Space - ") + InterfaceText(TextUsedTwice);
    EXPECT_EQ(At(BindingOf(use)).label, twice);
    EXPECT_EQ(At(BindingOf(stop)).label, twice);

    Click(FindText(TextResetControls));
    // Checks the whole table, since a reset that restored only the changed action would leave
    // other bindings unproved.
    for (int action = 0; action < kActionCount; ++action) {
        EXPECT_EQ(ActionCode(action), DefaultActionCode(action)) << kControlOptions[action].key;
        EXPECT_FALSE(ActionConflicts(action)) << kControlOptions[action].key;
    }
}

}  // namespace
