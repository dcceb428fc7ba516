// The GUI image table as the game loads it: which file (under
// config/graphics/) or flat colour fills each entry, its size and label
// style. The image generator reads the same rows, so files and table agree.
#pragma once

#include <cstdint>

struct GuiImageRow {
    uint8_t image;           // table entry
    const char* file;        // under config/graphics/; null for a flat colour
    uint16_t width, height;
    float textOffset;
    float fontSize;          // alpha of a flat colour
    uint8_t red, green, blue;  // label colour, or the flat colour
    uint8_t flags;
};

// Entries 1 to 75 in loading order.
constexpr int kGuiImageRowCount = 75;
extern const GuiImageRow kGuiImageRows[kGuiImageRowCount];

// Loads every row with LoadGuiImage on texture unit 2, then makes unit 0
// active again. Answers the number of rows whose file could not be read.
int LoadGuiImageTable();

