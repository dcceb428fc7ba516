#include "render/draw2d.h"

#include <algorithm>

#include "core/helpers.h"
#include "render/renderer.h"
#include "render/text.h"
#include "render/textured_strip.h"

namespace {

// The button image; the one after it is the button pressed.
constexpr uint8_t kButtonImage = 1;
// Labels above or below the quad carry their vertical offset beyond +-1000.
constexpr float kVerticalOffsetBase = 1000.0f;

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

// Places the quad and its label at the interface factor, draws them when
// draw is set, and fills drawn with what they cover.
void DrawQuadAndLabel(uint8_t widget, float x, float y, float width, float height, uint8_t image, const char* label,
                      float textOffset, uint8_t anchor, float angle, float factor, bool draw, DrawnQuad& drawn) {
    const float scale = GameWindow.guiScale;
    const int windowWidth = GameWindow.width;
    const int windowHeight = GameWindow.height;
    const GuiImage& entry = GuiImages[image];
    const QuadPlacement placed =
        PlaceGuiQuad(widget, x, y, width, height, image, anchor, angle, scale, windowWidth, windowHeight);
    if (draw) {
        const float left = placed.left;
        const float right = placed.left + placed.width;
        const float bottom = placed.bottom;
        const float top = placed.bottom + placed.height;
        const float corners[16] = {left, top,    0.0f, 0.0f, right, top,    1.0f, 0.0f,
                                   left, bottom, 0.0f, 1.0f, right, bottom, 1.0f, 1.0f};
        DrawTexturedStrip(corners, placed.centreX, placed.centreY, placed.angle, entry.texture);
    }
    drawn.quadArea = CoverQuadAndLabel(scale * x, scale * y, scale * width, scale * height, nullptr);
    drawn.hitArea = drawn.quadArea;
    drawn.labelWidth = 0;
    if (label == nullptr) return;
    LabelPlacement text = PlaceLabel(entry, x, y, width, height, textOffset, anchor, scale, windowWidth, windowHeight);
    text.size *= factor;
    // A HUD box's text sits on the box's middle: a third of the way up, the
    // grown text of a small window sank below the box.
    // (DrawText drops its baseline by a quarter of the size below the pen.)
    if (anchor == kAnchorBottomLeft) {
        const float pixels = static_cast<float>(TextPixelSize(text.size, scale));
        text.y = placed.centreY + static_cast<float>(static_cast<int>(text.size) / 4) - 0.3f * pixels;
    }
    const uint32_t colour = PackColour(entry.textRed, entry.textGreen, entry.textBlue);
    const int measured = MeasureText(label, colour, text.size);
    const int travel = draw ? DrawText(label, text.x, text.y, colour, text.alignment, text.size)
                       : text.alignment == kAlignLeft   ? measured
                       : text.alignment == kAlignCentre ? measured / 2
                                                        : 0;
    const Span span = LabelSpan(text, measured, scale);
    drawn.hitArea =
        CoverQuadAndLabel(scale * x, scale * y, scale * width, scale * height, measured > 0 ? &span : nullptr);
    drawn.labelWidth = static_cast<int16_t>(travel);
}

}  // namespace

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

uint8_t DrawGuiQuad(uint8_t widget, float x, float y, float width, float height, uint8_t image, const char* label,
                    float textOffset, uint8_t anchor, float angle, DrawnQuad* drawn) {
    // The interface scale grows buttons and every label in place; the layout stays fitted to the window.
    const float factor = GameWindow.interfaceFactor;
    if (image == kButtonImage || image == kButtonImage + 1) {
        width *= factor;
        height *= factor;
    }
    DrawnQuad covered = {};
    DrawQuadAndLabel(widget, x, y, width, height, image, label, textOffset, anchor, angle, factor, true, covered);
    if (widget != kNoWidget && label != nullptr && drawn != nullptr) *drawn = covered;
    return widget;
}

void DrawGuiQuadSized(uint8_t widget, float x, float y, float width, float height, uint8_t image, const char* label,
                      float textOffset, float textFactor, bool draw, DrawnQuad& drawn) {
    DrawQuadAndLabel(widget, x, y, width, height, image, label, textOffset, kAnchorCentre, 0.0f, textFactor, draw,
                     drawn);
}
