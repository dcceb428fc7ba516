// The text-entry line opened with T: edited by the key handlers, drawn by
// the HUD.
#pragma once

#include <cstdint>

constexpr int kTextEntryBytes = 256;
// Cursor index while no text entry is open.
constexpr int16_t kNoTextEntry = -2;

struct TextEntryLine {
    char text[kTextEntryBytes];  // typed text with the cursor mark at cursor
    int16_t cursor;              // -1 right after opening, kNoTextEntry when closed
    int16_t count;               // typed characters
    double blinkDeadline;        // PlatformSeconds
    char prompt[kTextEntryBytes];  // what a menu page asks for; empty for the T line
    bool hidden;                   // a password: the field shows a star for each character
};

extern TextEntryLine TextEntry;
