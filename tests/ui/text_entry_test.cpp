#include <string>

#include "support/log_capture.h"
#include "ui/input_fixture.h"

namespace {

using TextEntryKeys = InputTest;

void Type(const std::string& text) {
    for (char c : text) OnChar(static_cast<unsigned char>(c), 1);
}

TEST_F(TextEntryKeys, TheOpeningTIsNotTyped) {
    OnKey('T', 1);
    ASSERT_EQ(UiMode, UiTextEntry);
    EXPECT_EQ(TextEntry.cursor, -1);
    Type("Thi");
    EXPECT_STREQ(TextEntry.text, "hi|");
    EXPECT_EQ(TextEntry.count, 2);
    OnKey(kKeyBackspace, 1);
    EXPECT_STREQ(TextEntry.text, "h|");
    EXPECT_GT(Input.backspaceRepeat, 0);
    OnKey(kKeyEnter, 1);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_EQ(TextEntry.cursor, kNoTextEntry);
    EXPECT_STREQ(TextEntry.text, "");
    EXPECT_TRUE(ErrorLogContains("info: Entered: h \n"));
}

TEST_F(TextEntryKeys, EnterRightAfterTClosesAnEmptyLine) {
    OnKey('T', 1);
    OnKey(kKeyEnter, 1);
    EXPECT_EQ(UiMode, UiPlay);
    EXPECT_FALSE(ErrorLogContains("Entered"));
}

TEST_F(TextEntryKeys, BackspaceAtTheStartDoesNothing) {
    OnKey('T', 1);
    Type("T");
    EXPECT_STREQ(TextEntry.text, "|");
    OnKey(kKeyBackspace, 1);
    EXPECT_STREQ(TextEntry.text, "|");
    EXPECT_EQ(TextEntry.cursor, 0);
    OnKey(kKeyEscape, 1);
    EXPECT_EQ(UiMode, UiPlay);
}

TEST_F(TextEntryKeys, TheLineHoldsAtMost254Characters) {
    OnKey('T', 1);
    Type("T" + std::string(300, 'x'));
    EXPECT_EQ(TextEntry.count, 254);
    EXPECT_EQ(TextEntry.text[254], '|');
    EXPECT_EQ(TextEntry.text[255], 0);
}

TEST_F(TextEntryKeys, KeysOtherThanTheThreeDoNothingInTheLine) {
    OnKey('T', 1);
    OnKey(kKeyF10, 1);
    OnKey('W', 1);
    EXPECT_EQ(GameOptions.debugCollision, 1);
    EXPECT_FALSE(GamePlayer.modeFlags & MovingBit);
    EXPECT_EQ(UiMode, UiTextEntry);
}

TEST_F(TextEntryKeys, CharactersOutsideTheLineAreIgnored) {
    Type("abc");
    EXPECT_STREQ(TextEntry.text, "");
    EXPECT_EQ(TextEntry.cursor, kNoTextEntry);
}

}  // namespace
