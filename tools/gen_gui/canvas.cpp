/*
 * Shape functions return closures giving a signed distance in pixels, and the drawing methods of
 * Canvas sample these at pixel centres. Fill and Glow turn each distance into a coverage value and
 * pass it with a colour to Over, which blends it into the shared pixel array; Stroke reshapes the
 * distance and goes through Fill. Later drawing therefore lands on top of earlier drawing, so call
 * order matters. WritePng converts the float pixels to bytes at the end and leaves the canvas
 * unchanged.
 */
#include "canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Colours are stored unpremultiplied, so each channel is weighted by its alpha and then divided by
// the combined alpha. White at coverage 0.5 over opaque black gives a = 0.5, out = 1 and channels
// of 0.5. The early return also keeps out above zero for the divisions.
void Over(Colour& dst, const Colour& src, float coverage) {
    const float a = Clamp01(src.a * coverage);
    if (a <= 0.0f) return;
    const float out = a + dst.a * (1.0f - a);
    dst.r = (src.r * a + dst.r * dst.a * (1.0f - a)) / out;
    dst.g = (src.g * a + dst.g * dst.a * (1.0f - a)) / out;
    dst.b = (src.b * a + dst.b * dst.a * (1.0f - a)) / out;
    dst.a = out;
}

bool WriteRows(png_structp png, png_infop info, std::FILE* file, std::vector<png_bytep>& rows, int w, int h) {
    // libpng reports errors by jumping back here, which turns any failure below into false. The
    // caller keeps ownership of the file and the png structs and must release them either way.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

Colour Mix(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour WithAlpha(const Colour& c, float a) { return {c.r, c.g, c.b, a}; }

// Each channel is a clamped ramp around its own peak. For h = 1/3, h * 6 is 2, giving r = 0, g = 1
// and b = 0, pure green.
Colour Hue(float h) {
    const float r = Clamp01(std::fabs(h * 6.0f - 3.0f) - 1.0f);
    const float g = Clamp01(2.0f - std::fabs(h * 6.0f - 2.0f));
    const float b = Clamp01(2.0f - std::fabs(h * 6.0f - 4.0f));
    return {r, g, b, 1.0f};
}

// Widening w before multiplying keeps the pixel count from overflowing int.
Canvas::Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, Colour{0, 0, 0, 0}) {}

void Canvas::Fill(const Distance& shape, const Paint& paint) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // A centre exactly on the edge gets coverage 0.5; half a pixel inside gives 1 and half
            // a pixel outside gives 0.
            const float coverage = Clamp01(0.5f - shape(px, py));
            if (coverage > 0.0f) Over(pixels[static_cast<size_t>(y) * width + x], paint(px, py), coverage);
        }
    }
}

void Canvas::Fill(const Distance& shape, const Colour& colour) {
    Fill(shape, [colour](float, float) { return colour; });
}

void Canvas::Stroke(const Distance& shape, float strokeWidth, const Colour& colour) {
    const float half = strokeWidth * 0.5f;
    // The absolute value folds both sides of the edge together, so a width of 4 covers distances
    // from -2 to 2.
    Fill([shape, half](float x, float y) { return std::fabs(shape(x, y)) - half; }, colour);
}

void Canvas::Glow(const Distance& shape, float radius, const Colour& colour) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Skipping the inside leaves the shape itself untouched. With a radius of zero every
            // pixel is skipped, so the division below is never reached.
            if (d <= 0.0f || d >= radius) continue;
            const float t = 1.0f - d / radius;
            // Squaring makes the fade steeper near the shape: halfway out, only a quarter of the
            // colour's alpha remains.
            Over(pixels[static_cast<size_t>(y) * width + x], colour, t * t);
        }
    }
}

bool Canvas::WritePng(const std::string& path) const {
    std::vector<png_byte> bytes(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        bytes[i * 4] = static_cast<png_byte>(std::lround(Clamp01(pixels[i].r) * 255.0f));
        bytes[i * 4 + 1] = static_cast<png_byte>(std::lround(Clamp01(pixels[i].g) * 255.0f));
        bytes[i * 4 + 2] = static_cast<png_byte>(std::lround(Clamp01(pixels[i].b) * 255.0f));
        bytes[i * 4 + 3] = static_cast<png_byte>(std::lround(Clamp01(pixels[i].a) * 255.0f));
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // The row pointers refer into bytes, which must stay alive and unresized until the write ends.
    for (int y = 0; y < height; ++y) rows[y] = bytes.data() + static_cast<size_t>(y) * width * 4;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = png && info && WriteRows(png, info, file, rows, width, height);
    png_destroy_write_struct(&png, &info);
    // Closing comes first in the expression so that it happens even after a failed write, and a
    // failure to flush buffered data counts as an error too.
    return std::fclose(file) == 0 && written;
}

Distance RoundedBox(float x0, float y0, float x1, float y1, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // The box is shrunk by the radius here and grown back by the final subtraction, which rounds
    // the corners. For a box from 0 to 10 with radius 2, the point (10, 10) gives q = (2, 2) and
    // distance 2.83 - 2 = 0.83, outside.
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Distance Circle(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Distance Ring(float cx, float cy, float radius, float halfWidth) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - radius) - halfWidth; };
}

Distance Segment(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        // t is the nearest position along the segment; clamping it to the ends gives round caps.
        // The ends must differ, since their squared distance is the divisor.
        const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(px - dx * t, py - dy * t) - halfWidth;
    };
}

Distance Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float x, float y) {
        // Largest signed distance to the three edge lines (exact enough for
        // one-pixel anti-aliasing of convex shapes), with a consistent winding.
        const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        // Flipping by the sign of the area makes inside negative whichever way round the corners
        // are given.
        const float sign = area < 0 ? -1.0f : 1.0f;
        auto edge = [&](float x0, float y0, float x1, float y1) {
            const float ex = x1 - x0, ey = y1 - y0;
            return sign * ((x - x0) * ey - (y - y0) * ex) / std::hypot(ex, ey);
        };
        return std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
    };
}

Distance Union(const Distance& a, const Distance& b) {
    return [a, b](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Distance Subtract(const Distance& a, const Distance& b) {
    // Negating b swaps its inside and outside: a point with a = -3 and b = -1 yields 1, so it is
    // cut away.
    return [a, b](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Paint Vertical(float y0, float y1, const Colour& top, const Colour& bottom) {
    // Clamping holds the end colours beyond y0 and y1, which must not be equal.
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}
