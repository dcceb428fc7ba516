// The GUI image table and the quad drawer of the 2D layer. Positions are GUI
// units of a 1920 x 1080 layout centred on the window, y up, multiplied by
// GameWindow.guiScale. Drawing is main thread only; the placement helpers
// are plain arithmetic.
#pragma once

#include <cstdint>

constexpr int kGuiImageCapacity = 256;
// Text offsets below this mark a flat-colour entry (no file).
constexpr float kFlatColourOffset = -4200.0f;
// The flat-colour entry drawn over the whole window.
constexpr float kWholeWindowOffset = -4243.0f;
// Widget index of a quad that is no widget: no hit area is recorded.
constexpr uint8_t kNoWidget = 255;

// Image flags.
constexpr uint8_t kImageDecoration = 0;  // never hovered
constexpr uint8_t kImageClickable = 1;
constexpr uint8_t kImageExpandSign = 2;  // clickable plus or minus of a list

struct GuiImage {
    uint32_t texture;                      // RGBA, mipmapped; 0 for an empty entry
    uint16_t width, height;                // GUI units, and the pixel size of the file
    uint8_t textRed, textGreen, textBlue;  // colour of a label on it
    uint8_t flags;                         // kImageDecoration, kImageClickable or kImageExpandSign
    float fontSize;                        // base label size; alpha of a flat-colour entry
    float textOffset;                      // label placement; see DrawGuiQuad
};

extern GuiImage GuiImages[kGuiImageCapacity];

// Empties every entry (textures are not deleted: the table is filled once).
void ClearGuiImages();

// Fills one entry: from the PNG (or else TGA) file of exactly width x height
// pixels, or with one colour when textOffset is below kFlatColourOffset.
// A file that cannot be read logs "Could not load button" and leaves a
// transparent image. Uploads on the active texture unit. Answers whether
// the image was read (flat entries always are).
bool LoadGuiImage(uint8_t image, const char* path, uint16_t width, uint16_t height, float textOffset, float fontSize,
                  uint8_t red, uint8_t green, uint8_t blue, uint8_t flags);

// A rectangle in the pointer's coordinates: pixels from the window centre,
// x positive to the left, y positive upwards.
struct HitArea {
    int16_t xFrom, xTo, yFrom, yTo;
};

// What drawing a labelled quad leaves for its widget.
struct DrawnQuad {
    HitArea hitArea;
    int16_t labelWidth;  // DrawText's answer for the label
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

// The primitive of both drawers: four corners (x, y, s, t) in strip order
// (top left, top right, bottom left, bottom right), moved to (x, y) at depth
// 0.9 and turned by angle degrees, drawn with the texture. The 2D program
// and its vertex array must be bound.
void DrawTexturedStrip(const float corners[16], float x, float y, float angle, uint32_t texture);
// The same with the texture's colours multiplied by tint (red, green, blue,
// alpha from 0 to 1).
void DrawTintedStrip(const float corners[16], float x, float y, float angle, uint32_t texture, const float tint[4]);

// Draws one image quad, then its label when label is not null. For a widget
// (index not kNoWidget) with a label, *drawn (when given) receives the hit
// area covering quad and label and the label width. Answers the widget
// index. The 2D program and its vertex array must be bound.
uint8_t DrawGuiQuad(uint8_t widget, float x, float y, float width, float height, uint8_t image, const char* label,
                    float textOffset, uint8_t anchor, float angle, DrawnQuad* drawn = nullptr);
