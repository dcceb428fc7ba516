#include "ui/widgets.h"

#include <algorithm>
#include <cstring>

#include "core/helpers.h"
#include "defs/language.h"
#include "defs/options.h"
#include "render/frame.h"
#include "render/gui_images.h"
#include "render/renderer.h"

WidgetList Widgets = {};
int16_t PointerX = 0;
int16_t PointerY = 0;

namespace {

constexpr float kLabelPadding = 40.0f;  // GUI units around a plain label's text

void RunAction(int index) {
    if (index < 0 || index >= Widgets.count) return;
    const Widget& widget = Widgets.widgets[index];
    if (widget.action != nullptr) widget.action(index);
}

// A plain label's dark box spans its text as last drawn, so a long line
// does not stick out of a short box. Its text is centred, and the drawn
// travel of centred text is half its width.
float QuadWidth(const Widget& widget, const GuiImage& entry, float grow) {
    const float width = static_cast<float>(entry.width) * grow;
    if (widget.image != GuiPlainLabel || widget.labelWidth <= 0 || GameWindow.guiScale <= 0.0f) return width;
    return std::max(width, 2.0f * static_cast<float>(widget.labelWidth) / GameWindow.guiScale + kLabelPadding * grow);
}

bool Background(uint8_t image) {
    return image == GuiTabBackground || image == GuiTabDivider || image == GuiListPanel || image == GuiPreviewPanel ||
           image == GuiPreviewSquare || image == GuiBackdrop || image == GuiInfoWindow;
}

// The pieces meant to lie on another: a knob on its bar, the scroll arrows
// and thumb on theirs.
bool MeantToOverlap(uint8_t a, uint8_t b) {
    auto base = [](uint8_t image) { return static_cast<uint8_t>(image - (image % 2 == 0 && image < 22 ? 1 : 0)); };
    const uint8_t x = base(a), y = base(b);
    auto pair = [&](uint8_t p, uint8_t q) { return (x == p && y == q) || (x == q && y == p); };
    return pair(GuiSliderKnob, GuiSliderBar) || pair(GuiScrollUp, GuiScrollBar) || pair(GuiScrollDown, GuiScrollBar) ||
           pair(GuiScrollThumb, GuiScrollBar);
}

bool Overlap(const HitArea& a, const HitArea& b) {
    return a.xFrom < b.xTo && b.xFrom < a.xTo && a.yFrom < b.yTo && b.yFrom < a.yTo;
}

// One widget at a factor: drawn, or only measured into drawn.
void PlaceWidget(int index, float factor, bool draw, DrawnQuad& drawn) {
    Widget& widget = Widgets.widgets[index];
    const GuiImage& entry = GuiImages[widget.image];
    const float grow = WidgetImageGrows(widget.image) ? factor : 1.0f;
    const uint8_t image = static_cast<uint8_t>(widget.image + (widget.hover ? 1 : 0));
    DrawGuiQuadSized(static_cast<uint8_t>(index), widget.x, widget.y, QuadWidth(widget, entry, grow),
                     static_cast<float>(entry.height) * grow, image, widget.label, entry.textOffset, factor, draw,
                     drawn);
}

// The page is fitted again when it, the window or the window's factor changed.
float PageFactor() {
    const float wanted = GameWindow.interfaceFactor;
    if (Widgets.factor > 0.0f && Widgets.fittedWidth == GameWindow.width && Widgets.fittedHeight == GameWindow.height &&
        Widgets.fittedFor == wanted)
        return Widgets.factor;
    Widgets.factor = FitWidgetFactor();
    Widgets.fittedWidth = GameWindow.width;
    Widgets.fittedHeight = GameWindow.height;
    Widgets.fittedFor = wanted;
    return Widgets.factor;
}

}  // namespace

void InitWidgets() {
    ClearWidgets();
    Widgets = {};
    PointerX = 0;
    PointerY = 0;
}

void ClearWidgets() {
    for (Widget& widget : Widgets.widgets) {
        delete[] widget.label;
        widget.label = nullptr;
        widget.action = nullptr;
    }
    Widgets.count = 0;
    Widgets.factor = 0.0f;
}

const char* AddWidget(uint8_t image, int textNumber, const char* text, int16_t x, int16_t y, WidgetAction action,
                      int32_t argument) {
    if (Widgets.count >= kWidgetLimit) return nullptr;
    const char* source = textNumber != 0 ? InterfaceText(textNumber) : text;
    if (textNumber == 0 && (text == nullptr || std::strlen(text) < 2)) source = "";
    Widget& widget = Widgets.widgets[Widgets.count++];
    delete[] widget.label;
    // Nothing can be clicked before it is drawn: the area of the widget that
    // held this slot before would catch clicks meant for what is drawn now.
    widget.hitArea = HitArea{};
    widget.image = static_cast<uint8_t>(image & 0x7f);
    widget.hover = false;
    widget.action = action;
    widget.x = x;
    widget.y = y;
    widget.label = CopyString(source);
    widget.argument = argument;
    widget.labelWidth = 0;
    Widgets.factor = 0.0f;  // a changed page is fitted again
    return widget.label;
}

bool HitAreaContains(const HitArea& area, int16_t x, int16_t y) {
    return area.xFrom < x && x < area.xTo && area.yFrom < y && y < area.yTo;
}

void UpdateHover() {
    bool marked = false;
    for (int i = 0; i < Widgets.count; ++i) {
        Widget& widget = Widgets.widgets[i];
        const bool candidate = !marked && GuiImages[widget.image].flags != kImageDecoration &&
                               HitAreaContains(widget.hitArea, PointerX, PointerY);
        if (widget.hover != candidate) RequestRedraw();  // the pointer moves no view in menu mode
        widget.hover = candidate;
        marked = marked || candidate;
    }
}

void DrawWidgets() {
    const float factor = PageFactor();
    for (int i = 0; i < Widgets.count; ++i) {
        Widget& widget = Widgets.widgets[i];
        DrawnQuad drawn = {};
        PlaceWidget(i, factor, true, drawn);
        widget.hitArea = drawn.hitArea;
        widget.quadArea = drawn.quadArea;
        // A plain label's box follows its text as last drawn: a new text
        // needs the next frame to fit its box to it.
        if (drawn.labelWidth != widget.labelWidth && widget.image == GuiPlainLabel) RequestRedraw();
        widget.labelWidth = drawn.labelWidth;
    }
    UpdateHover();  // the marks follow what was just drawn, even if the pointer rests
}

bool WidgetImageGrows(uint8_t image) {
    const uint8_t base = static_cast<uint8_t>(image & 0x7f);
    return !Background(base) && base != GuiSliderBar && base != GuiSliderBar + 1 && base != GuiSliderKnob &&
           base != GuiSliderKnob + 1;
}

bool WidgetsFit(float factor) {
    const int16_t halfW = static_cast<int16_t>(GameWindow.width / 2),
                  halfH = static_cast<int16_t>(GameWindow.height / 2);
    HitArea areas[kWidgetCapacity];
    for (int i = 0; i < Widgets.count; ++i) {
        DrawnQuad drawn = {};
        PlaceWidget(i, factor, false, drawn);
        areas[i] = drawn.hitArea;
        if (Background(Widgets.widgets[i].image)) continue;
        const HitArea& a = areas[i];
        if (a.xFrom < -halfW || a.xTo > halfW || a.yFrom < -halfH || a.yTo > halfH) return false;
        for (int j = 0; j < i; ++j) {
            const uint8_t other = Widgets.widgets[j].image;
            if (!Background(other) && !MeantToOverlap(Widgets.widgets[i].image, other) && Overlap(a, areas[j]))
                return false;
        }
    }
    return true;
}

float FitWidgetFactor() {
    float factor = GameWindow.interfaceFactor;
    while (factor > 1.0f && !WidgetsFit(factor)) factor = std::max(1.0f, factor - 0.05f);
    return factor;
}

void SetWidgetLabel(int index, const char* text) {
    if (index < 0 || index >= Widgets.count) return;
    Widget& widget = Widgets.widgets[index];
    delete[] widget.label;
    widget.label = CopyString(text == nullptr ? "" : text);
    Widgets.factor = 0.0f;
}

void SliderBarClick(int32_t bar) {
    if (bar < 1 || bar + 2 >= Widgets.count) return;
    const float knobX = static_cast<float>(Widgets.widgets[bar + 1].x) * GameWindow.guiScale;
    // The pointer's x runs to the left; the knob's to the right.
    const float pointerX = -static_cast<float>(PointerX);
    const int arrow = knobX > pointerX ? bar - 1 : knobX < pointerX ? bar + 2 : -1;
    if (arrow < 0) return;
    RunAction(arrow);
    RunAction(arrow);
}
