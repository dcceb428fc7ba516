// The sliders of the settings tabs: how each arrow click steps its option,
// the value text on the plus arrow and where the knob sits. A slider is four
// widgets in a row: minus arrow (with the name), bar, knob, plus arrow (with
// the value). Main thread.
#pragma once

#include <cstdint>
#include <string>

enum class SettingSlider : uint8_t {
    AntiAliasing,
    MaxVoxels,
    CachePerFrame,
    Fov,
    InertialDampening,
    MouseSensitivity,
    SoundVolume,
    MusicVolume,
    InterfaceScale,
    WindowSize,  // ScreenWidth and ScreenHeight together, from a list of common sizes
    StarLight,
};

constexpr int SliderMinus = -1;
constexpr int SliderPlus = 1;

// One arrow click on the option; values outside an arrow's steps stay.
void StepSetting(SettingSlider slider, int direction);
// The plus arrow's text; `clicked` after an arrow click (anti-aliasing then
// adds that it takes effect after a restart).
std::string SliderValueText(SettingSlider slider, bool clicked);
// The knob's x relative to the bar's x - 186.
float SliderKnobOffset(SettingSlider slider);

// Appends the four widgets: the minus arrow at minusX labelled with
// interface text textNumber, bar and knob from barX, the plus arrow at plusX.
void AddSlider(SettingSlider slider, int textNumber, int16_t y, int16_t minusX = -305, int16_t barX = 0,
               int16_t plusX = 305);
