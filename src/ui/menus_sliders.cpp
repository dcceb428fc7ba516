#include "ui/menus_sliders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "defs/language.h"
#include "defs/options.h"
#include "defs/window_size.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "render/window.h"
#include "ui/widgets.h"

// The knob's travel starts this far left of the bar's centre.
constexpr int16_t kKnobStart = 186;

// Minus halves down 16, 8, 4, 2 and then goes to 0; plus goes 0, 2, 4 and stops. A setting of 8 or
// 16 can thus be stepped down but not reached by the plus arrow. The tests use the value read at
// the start, so a step from 4 to 2 does not run on to 0 in the second test.
static void StepAntiAliasing(int direction) {
    const uint8_t value = GameOptions.antiAliasing;
    if (direction == SliderMinus) {
        if (value == 16 || value == 8 || value == 4) GameOptions.antiAliasing = value / 2;
        if (value == 2) GameOptions.antiAliasing = 0;
    } else if (value == 0 || value == 2) {
        GameOptions.antiAliasing = value + 2;
    }
}

// A float option stepped by `step` while past `limit`, its result clamped
// to `floor` (minus) or `ceiling` (plus) when it passes `cut`.
static void StepFraction(Relaxed<float>& option, int direction, float minusStep, float plusStep, float minusCut,
                         float plusCut) {
    // Read once, so that the test and the sum work on the same value.
    const float value = option;
    if (direction == SliderMinus && value > 0.0f) {
        // Inertial dampening at 0.3 goes to 0.2001; the next step gives 0.1002, which is under the
        // cut of 0.11 and becomes 0. With a cut of 0, as for the volumes, only a negative result
        // is replaced.
        const float result = value - minusStep;
        option = result < minusCut ? 0.0f : result;
    } else if (direction == SliderPlus && value < 1.0f) {
        // For example 0.95 + 0.1 passes 1.0 and is stored as exactly 1.
        const float result = value + plusStep;
        option = result > plusCut ? 1.0f : result;
    }
}

// Automatic (0), then 0.75 to 2 in quarters. A value from the file off the
// quarters moves to the next quarter either way.
static void StepInterfaceScale(int direction) {
    const float value = GameOptions.interfaceScale;
    float result = value;
    if (direction == SliderMinus) {
        // 1.25 gives ceil(5 - 1.001) = 4, so 1.0; 1.1 gives ceil(3.399) = 4, also 1.0. The extra
        // 0.001 lets a value a hair above a quarter, such as 1.2501, count as that quarter instead
        // of needing a click to reach it. From 0.75 or less the step goes to automatic.
        result = value <= 0.75f ? 0.0f : std::ceil(value * 4.0f - 1.001f) / 4.0f;
    } else if (value < 2.0f) {
        // 1.25 gives floor(6.001) = 6, so 1.5; 1.1 gives floor(5.401) = 5, so 1.25. Automatic (0)
        // goes straight to 0.75.
        result = value < 0.75f ? 0.75f : std::floor(value * 4.0f + 1.001f) / 4.0f;
    }
    // Also brings a larger value down: from 3.0, either arrow ends at 2.0.
    GameOptions.interfaceScale = std::min(result, 2.0f);
    ProjectionRefreshRequest = 1;
}

// The window sizes the graphics tab offers, smallest first.
constexpr WindowSize kWindowSizes[] = {{640, 480},  {800, 600},  {1024, 768},  {1280, 720},  {1280, 1024},
                                       {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
constexpr int kWindowSizeCount = static_cast<int>(std::size(kWindowSizes));

// The offered size at or just above the option's (the last one past them all).
static int WindowSizeIndex() {
    const int64_t area = int64_t{GameOptions.screenWidth.load()} * GameOptions.screenHeight.load();
    for (int i = 0; i < kWindowSizeCount; ++i)
        if (int64_t{kWindowSizes[i].width} * kWindowSizes[i].height >= area) return i;
    return kWindowSizeCount - 1;
}

// A size off the list moves to the offered one at or above it first.
static void StepWindowSize(int direction) {
    const int at = WindowSizeIndex();
    const WindowSize& current = kWindowSizes[at];
    const bool offered = current.width == GameOptions.screenWidth && current.height == GameOptions.screenHeight;
    const int next =
        std::clamp(offered ? at + direction : (direction == SliderMinus ? at - 1 : at), 0, kWindowSizeCount - 1);
    GameOptions.screenWidth = static_cast<uint16_t>(kWindowSizes[next].width);
    GameOptions.screenHeight = static_cast<uint16_t>(kWindowSizes[next].height);
}

void StepSetting(SettingSlider slider, int direction) {
    const bool minus = direction == SliderMinus;
    switch (slider) {
        case SettingSlider::AntiAliasing: StepAntiAliasing(direction); break;
        case SettingSlider::MaxVoxels:
            if (minus && GameOptions.maxVoxels > 100000) GameOptions.maxVoxels = GameOptions.maxVoxels - 50000;
            if (!minus && GameOptions.maxVoxels <= 1999999) GameOptions.maxVoxels = GameOptions.maxVoxels + 50000;
            break;
        case SettingSlider::CachePerFrame:
            if (minus && GameOptions.cachePerFrame > 25) GameOptions.cachePerFrame = GameOptions.cachePerFrame - 25;
            if (!minus && GameOptions.cachePerFrame < 200) GameOptions.cachePerFrame = GameOptions.cachePerFrame + 25;
            break;
        case SettingSlider::Fov:
            if (minus && GameOptions.fov >= 65) GameOptions.fov = GameOptions.fov - 5;
            if (!minus && GameOptions.fov < 90) GameOptions.fov = GameOptions.fov + 5;
            ProjectionRefreshRequest = 1;
            break;
        case SettingSlider::InertialDampening:
            StepFraction(GameOptions.inertialDampening, direction, 0.0999f, 0.1f, 0.11f, 1.0f);
            break;
        case SettingSlider::MouseSensitivity:
            if (minus && GameOptions.mouseSensitivity > 0.011f)
                GameOptions.mouseSensitivity = GameOptions.mouseSensitivity - 0.01f;
            if (!minus && GameOptions.mouseSensitivity < 0.49f)
                GameOptions.mouseSensitivity = GameOptions.mouseSensitivity + 0.01f;
            break;
        case SettingSlider::SoundVolume:
            StepFraction(GameOptions.soundVolume, direction, 0.01f, 0.01f, 0.0f, 1.0f);
            break;
        case SettingSlider::MusicVolume:
            StepFraction(GameOptions.musicVolume, direction, 0.01f, 0.01f, 0.0f, 1.0f);
            break;
        case SettingSlider::InterfaceScale: StepInterfaceScale(direction); break;
        case SettingSlider::WindowSize: StepWindowSize(direction); break;
        case SettingSlider::StarLight:
            if (minus) GameOptions.starLight = GameOptions.starLight >= 10 ? GameOptions.starLight - 10 : 0;
            if (!minus && GameOptions.starLight <= 190) GameOptions.starLight = GameOptions.starLight + 10;
            break;
    }
}

// A fraction shown in hundredths, rounded: steps of 0.01 add up to values
// just below the next hundredth (0.5 + 0.01 is 0.50999...), and a truncated
// display would show a click as no change.
static int Hundredths(float value) { return static_cast<int>(std::lround(value * 100.0f)); }

std::string SliderValueText(SettingSlider slider, bool clicked) {
    char text[96];
    switch (slider) {
        case SettingSlider::AntiAliasing:
            if (clicked) {
                std::snprintf(text, sizeof text, "%d - %s", int{GameOptions.antiAliasing},
                              InterfaceText(TextAfterRestart));
            } else {
                std::snprintf(text, sizeof text, "%d", int{GameOptions.antiAliasing});
            }
            break;
        case SettingSlider::MaxVoxels:
            std::snprintf(text, sizeof text, "%d", static_cast<int>(GameOptions.maxVoxels));
            break;
        case SettingSlider::CachePerFrame:
            std::snprintf(text, sizeof text, "%d", int{GameOptions.cachePerFrame});
            break;
        case SettingSlider::Fov: std::snprintf(text, sizeof text, "%d", int{GameOptions.fov}); break;
        case SettingSlider::InertialDampening:
            std::snprintf(text, sizeof text, "%d%%", Hundredths(GameOptions.inertialDampening));
            break;
        case SettingSlider::MouseSensitivity:
            std::snprintf(text, sizeof text, "%d", Hundredths(GameOptions.mouseSensitivity));
            break;
        case SettingSlider::SoundVolume:
            std::snprintf(text, sizeof text, "%d", Hundredths(GameOptions.soundVolume));
            break;
        case SettingSlider::MusicVolume:
            std::snprintf(text, sizeof text, "%d", Hundredths(GameOptions.musicVolume));
            break;
        case SettingSlider::InterfaceScale:
            if (GameOptions.interfaceScale > 0.0f) {
                std::snprintf(text, sizeof text, "%d%%", static_cast<int>(GameOptions.interfaceScale * 100.0f + 0.5f));
            } else {
                std::snprintf(text, sizeof text, "Auto %d%%",
                              static_cast<int>(GameWindow.interfaceFactor * 100.0f + 0.5f));
            }
            break;
        case SettingSlider::WindowSize:
            // The window opens at it: the next start shows it.
            std::snprintf(text, sizeof text, clicked ? "%d x %d - %s" : "%d x %d", int{GameOptions.screenWidth},
                          int{GameOptions.screenHeight}, InterfaceText(TextAfterRestart));
            break;
        case SettingSlider::StarLight: std::snprintf(text, sizeof text, "%d%%", int{GameOptions.starLight}); break;
    }
    return text;
}

float SliderKnobOffset(SettingSlider slider) {
    switch (slider) {
        case SettingSlider::AntiAliasing: return GameOptions.antiAliasing * 92.5f;
        case SettingSlider::MaxVoxels: return static_cast<float>(GameOptions.maxVoxels) * 0.000185f;
        case SettingSlider::CachePerFrame: return (GameOptions.cachePerFrame - 25) * 2.1142857f;
        case SettingSlider::Fov: return (GameOptions.fov - 60) * 12.333334f;
        case SettingSlider::InertialDampening: return GameOptions.inertialDampening * 370.0f;
        case SettingSlider::MouseSensitivity: return GameOptions.mouseSensitivity * 740.0f;
        case SettingSlider::SoundVolume: return GameOptions.soundVolume * 370.0f;
        case SettingSlider::MusicVolume: return GameOptions.musicVolume * 370.0f;
        case SettingSlider::InterfaceScale:
            return GameOptions.interfaceScale > 0.0f
                       ? (std::min(GameOptions.interfaceScale.load(), 2.0f) - 0.5f) * 246.66667f
                       : 0.0f;
        case SettingSlider::WindowSize: return WindowSizeIndex() * 370.0f / (kWindowSizeCount - 1);
        case SettingSlider::StarLight: return std::min<int>(GameOptions.starLight, 200) * 1.85f;
    }
    return 0.0f;
}

// With the bar at 0 the knob runs from -186 to 184.
static int16_t KnobX(SettingSlider slider, int16_t barX) {
    return static_cast<int16_t>(static_cast<float>(barX - kKnobStart) + SliderKnobOffset(slider));
}

// After a step: the value on the plus arrow, the knob moved.
static void ShowSliderValue(SettingSlider slider, int minusArrow) {
    const int bar = minusArrow + 1;
    const int knob = minusArrow + 2;
    const int plusArrow = minusArrow + 3;
    // The whole row must lie inside the widget list before either write below.
    if (minusArrow < 0 || plusArrow >= Widgets.count) return;
    SetWidgetLabel(plusArrow, SliderValueText(slider, true).c_str());
    // Counted from the bar, which does not move, so repeated clicks add no drift.
    Widgets.widgets[knob].x = KnobX(slider, Widgets.widgets[bar].x);
}

// Each slider gets its own pair of arrow actions; the argument is the arrow's index.
template <SettingSlider Slider>
static void MinusArrowAction(int32_t arrow) {
    StepSetting(Slider, SliderMinus);
    ShowSliderValue(Slider, arrow);
}

template <SettingSlider Slider>
static void PlusArrowAction(int32_t arrow) {
    StepSetting(Slider, SliderPlus);
    // The plus arrow is the last of the four: clicked at index 7, its row starts at 4.
    ShowSliderValue(Slider, arrow - 3);
}

template <SettingSlider Slider>
static void AddSliderOf(int textNumber, int16_t y, int16_t minusX, int16_t barX, int16_t plusX) {
    // The order of these four calls is what ShowSliderValue counts on; a widget put between them
    // would shift its indexes.
    AddWidget(GuiSliderMinus, textNumber, "", minusX, y, MinusArrowAction<Slider>, kOwnIndexArgument);
    AddWidget(GuiSliderBar, 0, "", barX, y, SliderBarClick, kOwnIndexArgument);
    AddWidget(GuiSliderKnob, 0, "", KnobX(Slider, barX), y, nullptr, kOwnIndexArgument);
    // Set after adding: AddWidget drops one-character texts, and "2" is a value.
    const int plusArrow = Widgets.count;
    // The index was taken before adding, so it names the new widget only if one was added; on null
    // there is nothing to label.
    if (AddWidget(GuiSliderPlus, 0, "", plusX, y, PlusArrowAction<Slider>, kOwnIndexArgument) != nullptr) {
        SetWidgetLabel(plusArrow, SliderValueText(Slider, false).c_str());
    }
}

void AddSlider(SettingSlider slider, int textNumber, int16_t y, int16_t minusX, int16_t barX, int16_t plusX) {
    switch (slider) {
        case SettingSlider::AntiAliasing:
            AddSliderOf<SettingSlider::AntiAliasing>(textNumber, y, minusX, barX, plusX);
            break;
        case SettingSlider::MaxVoxels: AddSliderOf<SettingSlider::MaxVoxels>(textNumber, y, minusX, barX, plusX); break;
        case SettingSlider::CachePerFrame:
            AddSliderOf<SettingSlider::CachePerFrame>(textNumber, y, minusX, barX, plusX);
            break;
        case SettingSlider::Fov: AddSliderOf<SettingSlider::Fov>(textNumber, y, minusX, barX, plusX); break;
        case SettingSlider::InertialDampening:
            AddSliderOf<SettingSlider::InertialDampening>(textNumber, y, minusX, barX, plusX);
            break;
        case SettingSlider::MouseSensitivity:
            AddSliderOf<SettingSlider::MouseSensitivity>(textNumber, y, minusX, barX, plusX);
            break;
        case SettingSlider::SoundVolume:
            AddSliderOf<SettingSlider::SoundVolume>(textNumber, y, minusX, barX, plusX);
            break;
        case SettingSlider::MusicVolume:
            AddSliderOf<SettingSlider::MusicVolume>(textNumber, y, minusX, barX, plusX);
            break;
        case SettingSlider::InterfaceScale:
            AddSliderOf<SettingSlider::InterfaceScale>(textNumber, y, minusX, barX, plusX);
            break;
        case SettingSlider::WindowSize:
            AddSliderOf<SettingSlider::WindowSize>(textNumber, y, minusX, barX, plusX);
            break;
        case SettingSlider::StarLight: AddSliderOf<SettingSlider::StarLight>(textNumber, y, minusX, barX, plusX); break;
    }
}
