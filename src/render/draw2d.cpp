/*
 * Draws the flat interface: textured quads with optional labels, placed in pixels from the window
 * centre. LoadGuiImage fills a slot of GuiImages, and DrawGuiQuad uses that slot for the texture,
 * text colour, font size and special offsets. It places and draws the quad first, then the label
 * on top, and can report the area both cover for pointer tests. The placing functions only
 * calculate, while every quad is drawn through DrawTintedStrip, which relies on the 2D program and
 * its vertex array being bound.
 */
#include "render/draw2d.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/error_log.h"
#include "core/helpers.h"
#include "defs/options.h"
#include "render/gpu_buffers.h"
#include "render/gui_images.h"
#include "render/images.h"
#include "render/text.h"
#include "render/window.h"
#include "voxel/camera.h"

GuiImage GuiImages[kGuiImageCapacity] = {};

namespace {

constexpr float kPi = 3.14159265358979f;
// The button image; the one after it is the button pressed.
constexpr uint8_t kButtonImage = 1;
// Labels above or below the quad carry their vertical offset beyond +-1000.
constexpr float kVerticalOffsetBase = 1000.0f;

void FillFlat(std::vector<uint8_t>& pixels, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    // Works in whole RGBA pixels; the i + 3 test also makes an empty buffer do nothing.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
        pixels[i + 3] = alpha;
    }
}

void UploadMipmapped(uint32_t texture, uint16_t width, uint16_t height, const std::vector<uint8_t>& pixels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Supplies the smaller levels that the minifying filter below reads; with level 0 alone the
    // texture would be incomplete.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Clamps before the cast, because converting a float outside the int16 range is undefined: 40000
// becomes 32767.
int16_t ClampToShort(float value) { return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f)); }

// Rectangle in pixels from the window centre, x to the right.
struct Span {
    float left, right, bottom, top;
};

// label.x is the left edge, the middle or the right edge of the text, depending on the alignment.
// A centred label 80 wide at x = 100 spans 60 to 140. A quarter of the pixel size lies below the
// baseline and three quarters above.
Span LabelSpan(const LabelPlacement& label, int width, float scale) {
    float left = label.x;
    if (label.alignment == kAlignCentre) left -= static_cast<float>(width) * 0.5f;
    if (label.alignment == kAlignRight) left -= static_cast<float>(width);
    const float pixels = static_cast<float>(TextPixelSize(label.size, scale));
    // The baseline sits a quarter of the font size below label.y, in whole pixels: size 22 lowers
    // it by 5.
    const float baseline = label.y - static_cast<float>(static_cast<int>(label.size) / 4);
    return {left, left + static_cast<float>(width), baseline - pixels * 0.25f, baseline + pixels * 0.75f};
}

// The widget's hit area: the quad at (x', y') and the label as drawn, in the
// pointer's coordinates (x mirrored).
HitArea CoverQuadAndLabel(float x, float y, float width, float height, const Span* label) {
    Span area = {x - width * 0.5f, x + width * 0.5f, y - height * 0.5f, y + height * 0.5f};
    if (label != nullptr) {
        area.left = std::min(area.left, label->left);
        area.right = std::max(area.right, label->right);
        // A quad without height is widened by its label but gains no height from it.
        if (height > 0.0f) {
            area.bottom = std::min(area.bottom, label->bottom);
            area.top = std::max(area.top, label->top);
        }
    }
    // Mirroring x swaps the edges as well as their signs: 10 to 50 becomes -50 to -10, so left
    // stays the smaller value.
    return {ClampToShort(-area.right), ClampToShort(-area.left), ClampToShort(area.bottom), ClampToShort(area.top)};
}

}  // namespace

void ClearGuiImages() {
    for (GuiImage& entry : GuiImages) entry = {};
}

// Fills one slot from a flat colour or an image file. The slot is written even when reading fails,
// so later draws find a valid entry.
bool LoadGuiImage(uint8_t image, const char* path, uint16_t width, uint16_t height, float textOffset, float fontSize,
                  uint8_t red, uint8_t green, uint8_t blue, uint8_t flags) {
    uint32_t texture = 0;
    glGenTextures(1, &texture);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    bool read = true;
    if (textOffset < kFlatColourOffset) {
        // A flat image has no use for a font size, so that argument carries its alpha, clamped to
        // fit a byte.
        FillFlat(pixels, red, green, blue, static_cast<uint8_t>(std::clamp(fontSize, 0.0f, 255.0f)));
    } else if (ReadPng(pixels.data(), pixels.size(), path) == 0 && ReadTga(pixels.data(), pixels.size(), path) == 0) {
        std::printf("%s :", path);
        LogError("Could not load button");
        // A failed read may have left part of an image in the buffer; zeroing it makes the picture
        // fully transparent.
        std::fill(pixels.begin(), pixels.end(), 0);
        read = false;
    }
    // An image without area has no pixels to upload, but its slot still gets the texture name and
    // the settings.
    if (width > 0 && height > 0) UploadMipmapped(texture, width, height, pixels);
    // Only the two lowest flag bits are kept.
    GuiImages[image] = {texture,  width,     height, red, green, blue, static_cast<uint8_t>(flags & 0x03),
                        fontSize, textOffset};
    return read;
}

// Turns a position in layout units into window pixels. An anchor makes x and y count from a window
// corner and moves the centre inward by half the quad, so at (0, 0) the quad sits flush in that
// corner.
QuadPlacement PlaceGuiQuad(uint8_t widget, float x, float y, float width, float height, uint8_t image, uint8_t anchor,
                           float angle, float scale, int windowWidth, int windowHeight) {
    const float w = scale * width;
    const float h = scale * height;
    const float sx = scale * x;
    const float sy = scale * y;
    if (angle == kLeanAngle || image == GuiButton || image == GuiButtonDown) {
        // The lean is seeded by the widget number and the scaled position, not by time or a frame
        // count. Buttons take it whatever angle was passed; a hash of 0.75 gives 6 degrees.
        const auto seed = static_cast<int32_t>(static_cast<float>(widget) + sx + sy);
        angle = HashUnit(static_cast<uint32_t>(seed)) * 24.0f - 12.0f;
    }
    // Halved as integers, so a window 1281 wide gives 640.
    const float halfW = static_cast<float>(windowWidth / 2);
    const float halfH = static_cast<float>(windowHeight / 2);
    QuadPlacement placed = {};
    switch (anchor) {
        case kAnchorCentre:
            placed.centreX = sx;
            placed.centreY = sy;
            break;
        case kAnchorBottomRight:
            // In a window 1920 wide, a quad 100 wide at x = 0 gets centre 910, and its right edge
            // meets the window edge at 960.
            placed.centreX = sx + halfW - w / 2;
            placed.centreY = sy - halfH + h / 2;
            break;
        case kAnchorBottomLeft:
            placed.centreX = sx - halfW + w / 2;
            placed.centreY = sy - halfH + h / 2;
            break;
        case kAnchorTopRight:
            placed.centreX = sx + halfW - w / 2;
            placed.centreY = sy + halfH - h / 2;
            break;
        case kAnchorTopLeft:
            placed.centreX = sx - halfW + w / 2;
            placed.centreY = sy + halfH - h / 2;
            break;
        default:
            // An unknown anchor gives a fixed centre that ignores the position and the scale.
            placed.centreX = -960.0f;
            placed.centreY = 0.0f;
            break;
    }
    // Takes its size from the window but keeps the centre and angle found above, so it fills the
    // window only when those are zero.
    if (GuiImages[image].textOffset == kWholeWindowOffset) {
        placed.left = -halfW;
        placed.bottom = -halfH;
        placed.width = static_cast<float>(windowWidth);
        placed.height = static_cast<float>(windowHeight);
    } else {
        placed.left = -w / 2;
        placed.bottom = -h / 2;
        placed.width = w;
        placed.height = h;
    }
    placed.angle = angle;
    return placed;
}

// Within 1000 either way, textOffset moves the label sideways; beyond that, the excess moves it up
// or down instead.
LabelPlacement PlaceLabel(const GuiImage& entry, float x, float y, float width, float height, float textOffset,
                          uint8_t anchor, float scale, int windowWidth, int windowHeight) {
    float side = scale * textOffset;
    float vertical = 0.0f;
    if (textOffset > kVerticalOffsetBase) {
        side = 0.0f;
        // An offset of 1030 means 30 up and, in the branch below, -1030 means 30 down. The scale
        // is applied later, where the value is used.
        vertical = textOffset - kVerticalOffsetBase;
    } else if (textOffset < -kVerticalOffsetBase) {
        side = 0.0f;
        vertical = textOffset + kVerticalOffsetBase;
    }
    const float w = scale * width;
    const float h = scale * height;
    const float sx = scale * x;
    const float sy = scale * y;
    const float halfW = static_cast<float>(windowWidth / 2);
    const float halfH = static_cast<float>(windowHeight / 2);
    LabelPlacement label = {};
    // Takes the fourth root of the scale, so text grows far more slowly than the layout: at scale
    // 16 a font size of 20 becomes about 39, not 320. The result is cut to a whole number.
    label.size = static_cast<float>(static_cast<int>(ApproxSqrt(ApproxSqrt(scale)) * entry.fontSize - 1.0f));
    // Labels at the two top anchors sit at a fixed, scaled distance from the window corner and
    // ignore the quad's size and the text offset.
    if (anchor == kAnchorTopRight) {
        label = {halfW - 850.0f * scale + sx, halfH - 90.0f * scale + sy, kAlignCentre, label.size};
    } else if (anchor == kAnchorTopLeft) {
        label = {sx - halfW + 200.0f * scale, halfH - 90.0f * scale + sy, kAlignCentre, label.size};
    } else if (anchor == kAnchorBottomLeft) {
        // The text ends at the quad's right edge, moved left by a positive offset, and sits a
        // third of the way up the quad.
        label = {sx - halfW + w - side, sy - halfH + h * 0.33333334f, kAlignRight, label.size};
    } else if (side < 0.0f) {
        // A negative offset starts the text right of the quad, with a gap of a fifth of the
        // offset: width 100 and offset -50 at scale 1 start it 60 from the centre. A positive
        // offset mirrors this on the left.
        label = {sx + w / 2 - 0.2f * side, sy, kAlignLeft, label.size};
    } else if (side > 0.0f) {
        label = {sx - w / 2 - 0.2f * side, sy, kAlignRight, label.size};
    } else {
        label = {sx, sy + vertical * scale, kAlignCentre, label.size};
    }
    return label;
}

void DrawTexturedStrip(const float corners[16], float x, float y, float angle, uint32_t texture) {
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    DrawTintedStrip(corners, x, y, angle, texture, kWhite);
}

void DrawTintedStrip(const float corners[16], float x, float y, float angle, uint32_t texture, const float tint[4]) {
    const float radians = angle * kPi / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Column by column: the first two turn the quad, the last moves it. The quad therefore turns
    // about its own centre before moving to (x, y), and a positive angle turns it
    // counter-clockwise.
    const float model[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, 0.9f, 1};
    float matrix[16];
    MultiplyMatrices(Renderer.projection2d, model, matrix);
    // Uniform calls act on the program in use, so program2d must already be bound here.
    glUniformMatrix4fv(glGetUniformLocation(Gpu.program2d, "Projection2DModel"), 1, GL_FALSE, matrix);
    glUniform4fv(Gpu.quadTintUniform, 1, tint);
    glBindBuffer(GL_ARRAY_BUFFER, Gpu.quadBuffer);
    // Four vertices of four floats each, position then texture coordinates. The whole buffer is
    // replaced on each call, so corners need not outlive it.
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), corners, GL_DYNAMIC_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The 3D pass culls back faces; a flat quad has no back worth hiding,
    // and a tilted or mirrored one must still show.
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    if (culling) glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Turned back on only if it was on before, so a caller that draws without culling keeps it
    // off.
    if (culling) glEnable(GL_CULL_FACE);
}

// Returns the widget number unchanged. drawn is filled only when there is a label, a real widget
// number and somewhere to write; otherwise its old contents stay.
uint8_t DrawGuiQuad(uint8_t widget, float x, float y, float width, float height, uint8_t image, const char* label,
                    float textOffset, uint8_t anchor, float angle, DrawnQuad* drawn) {
    const float scale = GameWindow.guiScale;
    const int windowWidth = GameWindow.width;
    const int windowHeight = GameWindow.height;
    const GuiImage& entry = GuiImages[image];
    // The interface scale grows buttons and every label in place; the layout stays fitted to the window.
    const float factor = GameWindow.interfaceFactor;
    // Enlarged before anything is placed, so the quad, its label position and the hit area all use
    // the same size.
    if (image == kButtonImage || image == kButtonImage + 1) {
        width *= factor;
        height *= factor;
    }
    const QuadPlacement placed =
        PlaceGuiQuad(widget, x, y, width, height, image, anchor, angle, scale, windowWidth, windowHeight);
    const float left = placed.left;
    const float right = placed.left + placed.width;
    const float bottom = placed.bottom;
    const float top = placed.bottom + placed.height;
    const float corners[16] = {left, top,    0.0f, 0.0f, right, top,    1.0f, 0.0f,
                               left, bottom, 0.0f, 1.0f, right, bottom, 1.0f, 1.0f};
    DrawTexturedStrip(corners, placed.centreX, placed.centreY, placed.angle, entry.texture);
    if (label == nullptr) return widget;
    LabelPlacement text = PlaceLabel(entry, x, y, width, height, textOffset, anchor, scale, windowWidth, windowHeight);
    // Applied after placing, so the text grows around the position already found instead of moving
    // it.
    text.size *= factor;
    const uint32_t colour = PackColour(entry.textRed, entry.textGreen, entry.textBlue);
    const int travel = DrawText(label, text.x, text.y, colour, text.alignment, text.size);
    if (widget == kNoWidget || drawn == nullptr) return widget;
    // For left-aligned text the travel returned by DrawText serves as the width; other alignments
    // are measured separately, at the enlarged size.
    const int labelWidth = text.alignment == kAlignLeft ? travel : MeasureText(label, colour, text.size);
    const Span span = LabelSpan(text, labelWidth, scale);
    // A label of no width is left out, since its span would still have height and could stretch
    // the hit area.
    drawn->hitArea =
        CoverQuadAndLabel(scale * x, scale * y, scale * width, scale * height, labelWidth > 0 ? &span : nullptr);
    drawn->labelWidth = static_cast<int16_t>(travel);
    return widget;
}
