// The text-entry line's side of the key handler.
#pragma once

// T in play: UiMode becomes text entry with the pointer free and a fresh line.
void OpenTextEntry();
// The same for a line that goes to taker when Enter ends it (a name asked
// for by a menu page), shown as a field in the middle of the screen under
// the prompt; the taker runs on the main thread with the line closed, and
// only for a line that is not empty. A hidden line (a password) is drawn as
// stars.
using TextLineTaker = void (*)(const char* line);
void OpenTextEntryFor(TextLineTaker taker, const char* prompt, bool hidden = false);
// A key press while the line is open: Enter takes the line, Backspace
// deletes one character, Escape closes it.
void TextEntryKey(int key);
// A typed character (a press): on a block page it goes to the filter, in
// the open line it is stored when it fits in one byte.
void TypeCharacter(int character);
// Called every frame on the main thread, which owns the line: while
// Backspace stays held past its first repeat deadline, one more character
// goes every 0.05 s.
void RepeatBackspace(double now);
