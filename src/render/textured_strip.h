// The primitive every 2D quad is drawn with: GUI images, text glyphs and
// block icons. Main thread only.
#pragma once

#include <cstdint>

// Four corners (x, y, s, t) in strip order
// (top left, top right, bottom left, bottom right), moved to (x, y) at depth
// 0.9 and turned by angle degrees, drawn with the texture. The 2D program
// and its vertex array must be bound.
void DrawTexturedStrip(const float corners[16], float x, float y, float angle, uint32_t texture);
// The same with the texture's colours multiplied by tint (red, green, blue,
// alpha from 0 to 1).
void DrawTintedStrip(const float corners[16], float x, float y, float angle, uint32_t texture, const float tint[4]);
