// The widget list of the menu screens: images with an optional label and an
// optional action. A screen is built by emptying the list and adding widgets
// in order; a widget's index is its identity for clicks and for actions that
// change their neighbours (sliders). Toggles, sliders, lists and tabs are
// fixed arrangements of plain widgets. Main thread only.
#pragma once

#include <cstdint>

#include "render/draw2d.h"

constexpr int kWidgetCapacity = 256;
// The count is a byte, and 255 is the no-widget index of the quad drawer.
constexpr int kWidgetLimit = 255;

// An action gets the widget's argument, or its own index for argument -1.
using WidgetAction = void (*)(int32_t argument);
constexpr int32_t kOwnIndexArgument = -1;

struct Widget {
    uint8_t image;        // GUI image number, below 128
    bool hover;           // the pointer is over it; drawn with image + 1
    WidgetAction action;  // null for labels and decorations
    int16_t x, y;         // centre in GUI units
    HitArea hitArea;      // from the last drawing, in pointer coordinates
    char* label;          // owned; never null for an added widget
    int32_t argument;     // kOwnIndexArgument: the widget's own index
    int16_t labelWidth;   // DrawText's answer when last drawn
    HitArea quadArea;     // the image alone when last drawn; hitArea adds the label
};

struct WidgetList {
    Widget widgets[kWidgetCapacity];
    uint8_t count;
    // The interface factor the page is drawn at: the window's, or less where
    // the page's widgets would overlap or leave the window at it. 0 until
    // fitted; fitted again when the page, the window or its factor changes.
    float factor;
    uint16_t fittedWidth, fittedHeight;
    float fittedFor;
};

extern WidgetList Widgets;

// The pointer in menu mode, kept by the mouse handler: pixels from the
// window centre, x positive to the left, y positive upwards.
extern int16_t PointerX;
extern int16_t PointerY;

// Zero-fills the list and the pointer (start-up; labels of an earlier list
// are released first).
void InitWidgets();

// Releases every label, removes every action, sets the count to 0.
void ClearWidgets();

// Appends a widget with the hover mark clear. Its label is interface text
// textNumber when that is not 0, else a copy of text, or empty when text has
// fewer than 2 characters. Answers the label, or null when the list is full
// (the widget is refused).
const char* AddWidget(uint8_t image, int textNumber, const char* text, int16_t x, int16_t y, WidgetAction action,
                      int32_t argument);

// Strictly inside: from < pointer < to on both axes.
bool HitAreaContains(const HitArea& area, int16_t x, int16_t y);

// Marks the first clickable widget whose hit area holds the pointer and
// clears every other mark. Decorations are never marked.
void UpdateHover();

// Draws every widget in index order (hover image when marked) and records
// hit areas and label widths, at the page's fitted factor.
void DrawWidgets();

// Whether the page's widgets, measured at an interface factor, all lie
// inside the window with no two overlapping: the page's background pieces
// are left out, and the knob may lie on its slider's bar and the scroll
// arrows and thumb on their bar. Needs the GL context of drawing.
bool WidgetsFit(float factor);
// The largest factor, from the window's down in steps of 0.05 to 1, at
// which the page fits (1 when even that does not).
float FitWidgetFactor();
// Whether an image grows with the interface factor: all of a page but its
// background pieces and the slider's bar and knob, along which the knob's
// place is laid out.
bool WidgetImageGrows(uint8_t image);

// Replaces a widget's label with a copy of text (slider values, toggle
// texts). Out-of-range indexes are ignored.
void SetWidgetLabel(int index, const char* text);

// The action of every slider bar, with the bar's index: steps the value
// twice toward the pointer through the minus (bar - 1) or plus (bar + 2)
// arrow's action.
void SliderBarClick(int32_t bar);
