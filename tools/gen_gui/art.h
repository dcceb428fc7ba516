// The pictures of the GUI image files, one drawing per file name.
#pragma once

#include <string>

#include "canvas.h"

// Draws the picture of a file (a name like "gui/button.png") on a canvas of
// the table's size; false for a name without a picture.
bool DrawArt(const std::string& file, Canvas& canvas);
