/*
 * Feeds key and character events to the text line and checks its buffer, cursor and count. T opens
 * the line with the cursor at -1, a state that swallows one character, because the key press that
 * opens it also arrives as a character. Later characters go in before a '|' that marks the cursor.
 * Enter and Escape return to play mode.
 */
#include <string>

#include "core/platform.h"
#include "player/collision.h"
#include "support/log_capture.h"
#include "ui/input_fixture.h"
#include "ui/text_entry_input.h"

namespace {

using TextEntryKeys = InputTest;

void Type(const std::string& text) {
    // The cast keeps bytes above 127 from turning negative where char is signed.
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

TEST_F(TextEntryKeys, AHeldBackspaceRepeatsAfterItsFirstDeadline) {
    OnKey('T', 1);
    Type("Tabcd");
    const double pressed = PlatformSeconds();
    // The repeat runs only while the key is recorded as held, so the press is given both to the
    // key state and to the handler.
    RecordKey(kKeyBackspace, true);
    OnKey(kKeyBackspace, 1);
    EXPECT_STREQ(TextEntry.text, "abc|");
    RepeatBackspace(pressed + 0.2);  // before the first repeat
    EXPECT_STREQ(TextEntry.text, "abc|");
    // Far past many deadlines, yet one call takes one character: missed repeats are not made up
    // for.
    const double later = pressed + 10.0;
    RepeatBackspace(later);
    EXPECT_STREQ(TextEntry.text, "ab|");
    RepeatBackspace(later + 0.01);  // the next one is 0.05 s on
    EXPECT_STREQ(TextEntry.text, "ab|");
    RepeatBackspace(later + 0.06);
    EXPECT_STREQ(TextEntry.text, "a|");
    EXPECT_EQ(TextEntry.count, 1);
    RecordKey(kKeyBackspace, false);
    RepeatBackspace(later + 0.2);  // let go: nothing more goes
    EXPECT_STREQ(TextEntry.text, "a|");
}

TEST_F(TextEntryKeys, EnterRightAfterTClosesAnEmptyLine) {
    OnKey('T', 1);
    // The cursor is still -1 here; the line closes without logging an entry.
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
    // The first T is swallowed. Then 254 characters, the cursor mark and the terminating zero fill
    // indices 0 to 255.
    Type("T" + std::string(300, 'x'));
    EXPECT_EQ(TextEntry.count, 254);
    EXPECT_EQ(TextEntry.text[254], '|');
    EXPECT_EQ(TextEntry.text[255], 0);
}

TEST_F(TextEntryKeys, KeysOtherThanTheThreeDoNothingInTheLine) {
    OnKey('T', 1);
    OnKey(kKeyF10, 1);
    OnKey('W', 1);
    EXPECT_EQ(DebugCollision, 1);
    EXPECT_FALSE(GamePlayer.modeFlags & MovingBit);
    EXPECT_EQ(UiMode, UiTextEntry);
}

TEST_F(TextEntryKeys, CharactersOutsideTheLineAreIgnored) {
    Type("abc");
    EXPECT_STREQ(TextEntry.text, "");
    EXPECT_EQ(TextEntry.cursor, kNoTextEntry);
}

}  // namespace
