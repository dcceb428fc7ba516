// The text-entry line's side of the key handler.
#pragma once

// T in play: UiMode becomes text entry with the pointer free and a fresh line.
void OpenTextEntry();
// A key press while the line is open: Enter takes the line, Backspace
// deletes one character, Escape closes it.
void TextEntryKey(int key);
// Called every frame on the main thread, which owns the line: while
// Backspace stays held past its first repeat deadline, one more character
// goes every 0.05 s.
void RepeatBackspace(double now);
