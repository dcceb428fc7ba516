// The text-entry line's side of the key handler.
#pragma once

// T in play: UiMode becomes text entry with the pointer free and a fresh line.
void OpenTextEntry();
// A key press while the line is open: Enter takes the line, Backspace
// deletes one character, Escape closes it.
void TextEntryKey(int key);
