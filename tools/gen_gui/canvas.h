// A small RGBA canvas for the GUI art: shapes are signed distance functions
// (negative inside), filled with one-pixel anti-aliasing and composited
// "over" what is already there. Plain arithmetic, so the output is the same
// on every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Colour {
    float r, g, b, a;  // 0 to 1, not premultiplied
};

Colour Mix(const Colour& a, const Colour& b, float t);
Colour WithAlpha(const Colour& c, float a);
// Hue 0 to 1 around the colour wheel at full saturation.
Colour Hue(float h);

using Distance = std::function<float(float x, float y)>;
using Paint = std::function<Colour(float x, float y)>;

struct Canvas {
    int width, height;
    std::vector<Colour> pixels;  // rows from the top

    Canvas(int w, int h);
    // Fills the inside of the shape, edges anti-aliased over one pixel.
    void Fill(const Distance& shape, const Paint& paint);
    void Fill(const Distance& shape, const Colour& colour);
    // A band of the given width centred on the shape's edge.
    void Stroke(const Distance& shape, float width, const Colour& colour);
    // A soft glow outside the shape, fading over radius pixels.
    void Glow(const Distance& shape, float radius, const Colour& colour);
    bool WritePng(const std::string& path) const;
};

// Shapes, in pixel coordinates with y down.
Distance RoundedBox(float x0, float y0, float x1, float y1, float radius);
Distance Circle(float cx, float cy, float radius);
Distance Segment(float ax, float ay, float bx, float by, float halfWidth);
Distance Triangle(float ax, float ay, float bx, float by, float cx, float cy);
Distance Union(const Distance& a, const Distance& b);
Distance Subtract(const Distance& a, const Distance& b);
Distance Ring(float cx, float cy, float radius, float halfWidth);

// A vertical gradient from top to bottom between y0 and y1.
Paint Vertical(float y0, float y1, const Colour& top, const Colour& bottom);
