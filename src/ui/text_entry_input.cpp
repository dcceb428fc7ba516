// The text-entry line: opened with T in play, typed into through character
// events, closed with Enter or Escape.
#include <cstring>
#include <string>

#include "core/error_log.h"
#include "core/platform.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "net/client_link.h"
#include "render/window.h"
#include "ui/input_state.h"
#include "ui/menus_block.h"
#include "ui/text_entry_input.h"
#include "ui/text_entry_line.h"

namespace {

// Characters after this many are ignored: the line keeps room for the
// cursor mark and the terminator.
constexpr int kMaxTyped = 254;
constexpr double kBlinkDelay = 0.6;
constexpr double kFirstRepeat = 0.3;
constexpr double kRepeatPeriod = 0.05;

TextLineTaker Taker = nullptr;  // where the next line goes; null: the log

void CloseTextEntry() {
    UiMode = UiPlay;
    SetMouseCaptured(true);
    std::memset(TextEntry.text, 0, sizeof TextEntry.text);
    std::memset(TextEntry.prompt, 0, sizeof TextEntry.prompt);
    TextEntry.cursor = kNoTextEntry;
    TextEntry.count = 0;
    TextEntry.hidden = false;
}

// One byte of the line per character: control characters and code points
// beyond a byte are left out (the older window library also reported some
// special keys here, above 255 as well).
bool Storable(int character) { return character >= 32 && character < 256 && character != 127; }

// The cursor mark moves back over the last character; false on an empty line.
bool DeleteLastCharacter(double now) {
    if (TextEntry.cursor < 1) return false;
    TextEntry.text[TextEntry.cursor] = 0;
    --TextEntry.count;
    --TextEntry.cursor;
    TextEntry.text[TextEntry.cursor] = '|';
    TextEntry.blinkDeadline = now + kBlinkDelay;
    return true;
}

}  // namespace

void OpenTextEntry() {
    UiMode = UiTextEntry;
    SetMouseCaptured(false);
    std::memset(TextEntry.text, 0, sizeof TextEntry.text);
    std::memset(TextEntry.prompt, 0, sizeof TextEntry.prompt);
    TextEntry.text[0] = ' ';
    TextEntry.cursor = -1;
    TextEntry.count = -1;
    TextEntry.hidden = false;
    TextEntry.blinkDeadline = PlatformSeconds() + kBlinkDelay;
}

void OpenTextEntryFor(TextLineTaker taker, const char* prompt, bool hidden) {
    OpenTextEntry();
    TextEntry.hidden = hidden;
    std::strncpy(TextEntry.prompt, prompt, sizeof TextEntry.prompt - 1);
    // No key press opened this line, so no character of it is to be skipped.
    TextEntry.text[0] = '|';
    TextEntry.cursor = 0;
    TextEntry.count = 0;
    Taker = taker;
}

void TextEntryKey(int key) {
    if (key == kKeyEnter) {
        // The cursor mark goes; right after T the line is empty.
        TextEntry.text[TextEntry.cursor >= 0 ? TextEntry.cursor : 0] = 0;
        const TextLineTaker taker = Taker;
        Taker = nullptr;
        const std::string line = TextEntry.text;
        // Joined, a line goes to everyone; alone, into the log as ever.
        if (TextEntry.text[0] != 0 && taker == nullptr && !SendChat(line)) LogInfoText("Entered:", TextEntry.text);
        CloseTextEntry();
        if (taker != nullptr && !line.empty()) taker(line.c_str());
    } else if (key == kKeyBackspace) {
        const double now = PlatformSeconds();
        if (DeleteLastCharacter(now)) Input.backspaceRepeat = now + kFirstRepeat;
    } else if (key == kKeyEscape) {
        Taker = nullptr;
        CloseTextEntry();
    }
}

void TypeCharacter(int character) {
    // In the menu, typing on a block page filters its list.
    if (UiMode == UiMenu) TypeBlockFilter(character);
    if (UiMode != UiTextEntry || !Storable(character)) return;
    if (TextEntry.count >= kMaxTyped || TextEntry.cursor == kNoTextEntry) return;
    // The T that opened the line arrives as its first character.
    if (TextEntry.cursor >= 0) TextEntry.text[TextEntry.cursor] = static_cast<char>(character);
    ++TextEntry.count;
    ++TextEntry.cursor;
    TextEntry.text[TextEntry.cursor] = '|';
    TextEntry.blinkDeadline = PlatformSeconds() + kBlinkDelay;
}

void RepeatBackspace(double now) {
    const double due = Input.backspaceRepeat;
    if (UiMode != UiTextEntry || due == 0 || now < due) return;
    Input.backspaceRepeat = now + kRepeatPeriod;
    if (KeyDown(kKeyBackspace)) DeleteLastCharacter(now);
}
