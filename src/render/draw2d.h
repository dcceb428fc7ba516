// The quad drawer of the 2D layer: GUI images with their labels. Positions are GUI
// units of a 1920 x 1080 layout centred on the window, y up, multiplied by
// GameWindow.guiScale. Drawing is main thread only; the placement helpers
// are plain arithmetic.
#pragma once

#include <cstdint>

#include "render/gui_images.h"

// Widget index of a quad that is no widget: no hit area is recorded.
constexpr uint8_t kNoWidget = 255;

// A rectangle in the pointer's coordinates: pixels from the window centre,
// x positive to the left, y positive upwards.
struct HitArea {
    int16_t xFrom, xTo, yFrom, yTo;
};

// What drawing a labelled quad leaves for its widget.
struct DrawnQuad {
    HitArea hitArea;
    int16_t labelWidth;  // DrawText's answer for the label
    HitArea quadArea;    // the image alone; hitArea adds the label
};

// Anchors of DrawGuiQuad.
constexpr uint8_t kAnchorCentre = 0;
constexpr uint8_t kAnchorBottomRight = 2;
constexpr uint8_t kAnchorBottomLeft = 3;
constexpr uint8_t kAnchorTopRight = 4;
constexpr uint8_t kAnchorTopLeft = 5;

// The tilt angle that asks for the hashed lean of a button.
constexpr float kLeanAngle = 42.42f;

// Where a quad goes, in pixels from the window centre.
struct QuadPlacement {
    float centreX, centreY;  // the quad's centre after the anchor
    float left, bottom;      // corner offsets from the centre, before the tilt
    float width, height;     // drawn size in pixels
    float angle;             // degrees, counter-clockwise
};

// The placement DrawGuiQuad uses at GUI scale s for a window of W x H
// pixels (step 1 to 4 of the quad drawer).
QuadPlacement PlaceGuiQuad(uint8_t widget, float x, float y, float width, float height, uint8_t image, uint8_t anchor,
                           float angle, float scale, int windowWidth, int windowHeight);

// Where a label goes and how it is aligned.
struct LabelPlacement {
    float x, y;
    int alignment;
    float size;  // text size handed to DrawText
};

LabelPlacement PlaceLabel(const GuiImage& entry, float x, float y, float width, float height, float textOffset,
                          uint8_t anchor, float scale, int windowWidth, int windowHeight);

// Draws one image quad, then its label when label is not null. For a widget
// (index not kNoWidget) with a label, *drawn (when given) receives the hit
// area covering quad and label and the label width. Answers the widget
// index. The 2D program and its vertex array must be bound.
uint8_t DrawGuiQuad(uint8_t widget, float x, float y, float width, float height, uint8_t image, const char* label,
                    float textOffset, uint8_t anchor, float angle, DrawnQuad* drawn = nullptr);

// A centred quad of the size given with its label grown by textFactor: a
// menu page grows its widgets only as far as they fit. With draw false
// nothing is drawn and only drawn is filled, so a page can try a factor
// first (text is measured, which needs the GL context of drawing).
void DrawGuiQuadSized(uint8_t widget, float x, float y, float width, float height, uint8_t image, const char* label,
                      float textOffset, float textFactor, bool draw, DrawnQuad& drawn);
