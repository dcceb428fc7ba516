// The keys of the building tools, in one table so they can be rebound in
// one place. Key codes are the game's (printable keys as upper-case codes).
#pragma once

#include "input/key_codes.h"

// Held with a mouse drag: left fills a box, right clears one, middle selects
// one for copying.
constexpr int kKeyBoxModifier = kKeyLeftControl;
constexpr int kKeyBoxModifierRight = kKeyRightControl;

// With Control: undo, redo (Control+Shift+Z redoes too).
constexpr int kKeyUndo = 'Z';
constexpr int kKeyRedo = 'Y';

// Mirror planes across x, y and z through the aimed block (set or clear),
// and one key that clears all three.
constexpr int kKeyMirrorX = '1';
constexpr int kKeyMirrorY = '2';
constexpr int kKeyMirrorZ = '3';
constexpr int kKeyMirrorClear = '0';

// With Control: copy the selection, paste the clipboard, save the clipboard
// as a blueprint. Without: turn the paste a quarter about the vertical (with
// Shift: about the facing axis), leave paste mode.
constexpr int kKeyCopy = 'C';
constexpr int kKeyPaste = 'V';
constexpr int kKeySaveBlueprint = 'B';
constexpr int kKeyTurnPaste = 'R';
constexpr int kKeyCancelPaste = kKeyBackspace;
// The list of blueprints to paste from.
constexpr int kKeyBlueprints = 'L';
