#include "ui/menus_settings.h"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "audio/sound.h"
#include "menu_fixture.h"
#include "player/collision.h"
#include "render/window.h"
#include "ui/input_handlers.h"
#include "ui/menus_sliders.h"

namespace {

// One slider step: set stores before in the option, StepSetting runs once, and get must return
// after. Values travel as float whatever the option's own type, so one table serves uint8_t,
// uint16_t, uint32_t and float options; even 2049999 is exact in a float, which holds whole
// numbers up to 16777216.
struct StepCase {
    const char* name;
    SettingSlider slider;
    int direction;
    std::function<void(float)> set;
    std::function<float()> get;
    float before;
    float after;
};

void SetFourByThree(float width) {
    GameOptions.screenWidth = static_cast<uint16_t>(width);
    GameOptions.screenHeight = static_cast<uint16_t>(width * 3 / 4);
}
float WindowWidth() { return GameOptions.screenWidth; }

const StepCase kStepCases[] = {
    {"FovPlusToNinety", SettingSlider::Fov, SliderPlus, [](float v) { GameOptions.fov = uint8_t(v); },
     [] { return float(GameOptions.fov); }, 85, 90},
    {"FovPlusStaysAtNinety", SettingSlider::Fov, SliderPlus, [](float v) { GameOptions.fov = uint8_t(v); },
     [] { return float(GameOptions.fov); }, 90, 90},
    {"FovMinusToSixty", SettingSlider::Fov, SliderMinus, [](float v) { GameOptions.fov = uint8_t(v); },
     [] { return float(GameOptions.fov); }, 65, 60},
    {"FovFromTheFileStays", SettingSlider::Fov, SliderMinus, [](float v) { GameOptions.fov = uint8_t(v); },
     [] { return float(GameOptions.fov); }, 62, 62},
    {"AntiAliasingThreeStaysDown", SettingSlider::AntiAliasing, SliderMinus,
     [](float v) { GameOptions.antiAliasing = uint8_t(v); }, [] { return float(GameOptions.antiAliasing); }, 3, 3},
    {"AntiAliasingThreeStaysUp", SettingSlider::AntiAliasing, SliderPlus,
     [](float v) { GameOptions.antiAliasing = uint8_t(v); }, [] { return float(GameOptions.antiAliasing); }, 3, 3},
    {"AntiAliasingSixteenHalves", SettingSlider::AntiAliasing, SliderMinus,
     [](float v) { GameOptions.antiAliasing = uint8_t(v); }, [] { return float(GameOptions.antiAliasing); }, 16, 8},
    {"AntiAliasingTwoToNone", SettingSlider::AntiAliasing, SliderMinus,
     [](float v) { GameOptions.antiAliasing = uint8_t(v); }, [] { return float(GameOptions.antiAliasing); }, 2, 0},
    {"AntiAliasingFourIsTheTop", SettingSlider::AntiAliasing, SliderPlus,
     [](float v) { GameOptions.antiAliasing = uint8_t(v); }, [] { return float(GameOptions.antiAliasing); }, 4, 4},
    {"MaxVoxelsPlusPastTwoMillion", SettingSlider::MaxVoxels, SliderPlus,
     [](float v) { GameOptions.maxVoxels = uint32_t(v); }, [] { return float(GameOptions.maxVoxels); }, 1999999,
     2049999},
    {"MaxVoxelsFloor", SettingSlider::MaxVoxels, SliderMinus, [](float v) { GameOptions.maxVoxels = uint32_t(v); },
     [] { return float(GameOptions.maxVoxels); }, 100000, 100000},
    {"CachePerFrameCeiling", SettingSlider::CachePerFrame, SliderPlus,
     [](float v) { GameOptions.cachePerFrame = uint16_t(v); }, [] { return float(GameOptions.cachePerFrame); }, 200,
     200},
    {"DampeningSmallRestIsZero", SettingSlider::InertialDampening, SliderMinus,
     [](float v) { GameOptions.inertialDampening = v; }, [] { return float(GameOptions.inertialDampening); }, 0.15f,
     0.0f},
    {"DampeningCappedAtOne", SettingSlider::InertialDampening, SliderPlus,
     [](float v) { GameOptions.inertialDampening = v; }, [] { return float(GameOptions.inertialDampening); }, 0.95f,
     1.0f},
    {"SensitivityFloor", SettingSlider::MouseSensitivity, SliderMinus,
     [](float v) { GameOptions.mouseSensitivity = v; }, [] { return float(GameOptions.mouseSensitivity); }, 0.011f,
     0.011f},
    {"VolumeNeverBelowZero", SettingSlider::SoundVolume, SliderMinus, [](float v) { GameOptions.soundVolume = v; },
     [] { return float(GameOptions.soundVolume); }, 0.005f, 0.0f},
    {"MusicNeverAboveOne", SettingSlider::MusicVolume, SliderPlus, [](float v) { GameOptions.musicVolume = v; },
     [] { return float(GameOptions.musicVolume); }, 0.995f, 1.0f},
    {"InterfaceScaleUpFromAutomatic", SettingSlider::InterfaceScale, SliderPlus,
     [](float v) { GameOptions.interfaceScale = v; }, [] { return float(GameOptions.interfaceScale); }, 0.0f, 0.75f},
    {"InterfaceScaleDownToAutomatic", SettingSlider::InterfaceScale, SliderMinus,
     [](float v) { GameOptions.interfaceScale = v; }, [] { return float(GameOptions.interfaceScale); }, 0.75f, 0.0f},
    {"InterfaceScaleToTheNextQuarter", SettingSlider::InterfaceScale, SliderPlus,
     [](float v) { GameOptions.interfaceScale = v; }, [] { return float(GameOptions.interfaceScale); }, 1.1f, 1.25f},
    {"InterfaceScaleTopIsTwice", SettingSlider::InterfaceScale, SliderPlus,
     [](float v) { GameOptions.interfaceScale = v; }, [] { return float(GameOptions.interfaceScale); }, 2.0f, 2.0f},
    // Window sizes by their width, each 4:3 when set here.
    {"WindowSizeUpFromTheDefault", SettingSlider::WindowSize, SliderPlus, SetFourByThree, WindowWidth, 1024, 1280},
    {"WindowSizeSmallestStays", SettingSlider::WindowSize, SliderMinus, SetFourByThree, WindowWidth, 640, 640},
    {"WindowSizeOffTheListUpIsTheNextOffered", SettingSlider::WindowSize, SliderPlus, SetFourByThree, WindowWidth, 1000,
     1024},
    {"WindowSizeOffTheListDownIsTheOneBelow", SettingSlider::WindowSize, SliderMinus, SetFourByThree, WindowWidth, 1000,
     800},
    {"WindowSizeLargestStays", SettingSlider::WindowSize, SliderPlus, SetFourByThree, WindowWidth, 8000, 3840},
    {"StarLightUpInTens", SettingSlider::StarLight, SliderPlus, [](float v) { GameOptions.starLight = uint8_t(v); },
     [] { return float(GameOptions.starLight); }, 100, 110},
    {"StarLightTopIsTwice", SettingSlider::StarLight, SliderPlus, [](float v) { GameOptions.starLight = uint8_t(v); },
     [] { return float(GameOptions.starLight); }, 200, 200},
    {"StarLightFromTheFileDownToOff", SettingSlider::StarLight, SliderMinus,
     [](float v) { GameOptions.starLight = uint8_t(v); }, [] { return float(GameOptions.starLight); }, 5, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in StepCase's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const StepCase& step, std::ostream* out) { *out << step.name; }

class SliderStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(SliderStep, StepsOrStays) {
    const StepCase& step = GetParam();
    // The options are global and keep what the previous case stored, so each case starts from the
    // defaults.
    ResetOptions();
    step.set(step.before);
    StepSetting(step.slider, step.direction);
    EXPECT_FLOAT_EQ(step.get(), step.after);
}

// The name becomes part of the test's name, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, SliderStep, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens the menu before each test. A failed assertion in SetUp skips the test body, so no test
// clicks in a menu that did not open.
class SettingsTabs : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
    }
};

// Minus arrow, bar, knob, plus arrow: the arrow clicked steps the option,
// shows the value on the plus arrow and moves the knob.
TEST_F(SettingsTabs, ASliderArrowStepsTheOptionShowsTheValueAndMovesTheKnob) {
    GameOptions.fov = 75;
    // Cleared before the click so that the 1 checked below can only come from this test, and
    // cleared again at the end for the tests that follow.
    ProjectionRefreshRequest = 0;
    BuildSettingsTab(ScreenGraphicsTab);
    const int minus = FindText(77);
    ASSERT_GE(minus, 0);
    EXPECT_EQ(At(minus + 1).image, 11);
    EXPECT_EQ(At(minus + 3).image, 9);
    EXPECT_STREQ(At(minus + 3).label, "75");
    // The knob moves 12.333334 units per degree above 60, and the cast drops the fraction: 75
    // gives 15 steps, and 80 gives 20 steps, about 60.67, stored as 60.
    EXPECT_EQ(At(minus + 2).x, static_cast<int16_t>(-186 + 15 * 12.333334f));
    Click(minus + 3);
    EXPECT_EQ(GameOptions.fov, 80);
    EXPECT_STREQ(At(minus + 3).label, "80");
    EXPECT_EQ(At(minus + 2).x, static_cast<int16_t>(-186 + 20 * 12.333334f));
    EXPECT_EQ(ProjectionRefreshRequest, 1);
    ProjectionRefreshRequest = 0;
}

TEST_F(SettingsTabs, AntiAliasingShowsASingleDigitAndTheRestartNoteAfterAClick) {
    GameOptions.antiAliasing = 2;
    BuildSettingsTab(ScreenGraphicsTab);
    const int minus = FindText(54);
    EXPECT_STREQ(At(minus + 3).label, "2");
    // The same index serves before and after the click. The note is added only once the option was
    // clicked: "2" stands alone, then 0 is followed by text 72.
    Click(minus);
    EXPECT_EQ(GameOptions.antiAliasing, 0);
    EXPECT_EQ(std::string(At(minus + 3).label), std::string("0 - ") + InterfaceText(72));
}

// The mouse slider is laid out apart from the others.
TEST_F(SettingsTabs, TheMouseSliderSitsRightOfCentre) {
    BuildSettingsTab(ScreenControlsTab);
    const int minus = FindText(80);
    EXPECT_EQ(At(minus).x, -5);
    EXPECT_EQ(At(minus + 1).x, 300);
    EXPECT_EQ(At(minus + 3).x, 605);
    // No value is set here, so this relies on a starting sensitivity of 0.05: 114 + 37 = 151. The
    // arrows lie 305 to either side of the bar at 300.
    EXPECT_EQ(At(minus + 2).x, static_cast<int16_t>(114 + 0.05f * 740.0f));
}

TEST_F(SettingsTabs, TogglesFlipTheirOptionAndImage) {
    struct Toggle {
        uint8_t tab;
        int text;
        Relaxed<uint8_t>& option;
        bool inverted;
    } toggles[] = {
        {ScreenGraphicsTab, 74, GameOptions.highQualityTransparency, false},
        {ScreenGraphicsTab, 86, GameOptions.highQualityFlashlight, false},
        {ScreenGraphicsTab, 191, GameOptions.ambientOcclusion, false},
        {ScreenInterfaceTab, 48, GameOptions.crosshair, false},
        {ScreenInterfaceTab, 27, GameOptions.showReticle, false},
        {ScreenControlsTab, 26, GameOptions.invertMouse, true},
        {ScreenSoundTab, 81, GameOptions.disableSound, true},
        {ScreenAdvancedTab, 83, DebugCollision, false},
        {ScreenAdvancedTab, 84, GameOptions.threadedInput, false},
    };
    for (const Toggle& toggle : toggles) {
        BuildSettingsTab(toggle.tab);
        const int index = FindText(toggle.text);
        ASSERT_GE(index, 0) << toggle.text;
        const uint8_t before = toggle.option;
        EXPECT_EQ(At(index).image, (before != 0) != toggle.inverted ? 3 : 5) << toggle.text;
        Click(index);
        EXPECT_EQ(toggle.option, before ? 0 : 1) << toggle.text;
        EXPECT_EQ(At(index).image, (before != 0) != toggle.inverted ? 5 : 3) << toggle.text;
    }
}

// The mouse toggle shows what the view does: off while the pointer moved
// down turns the view down, on once it turns it up.
TEST_F(SettingsTabs, InvertMouseShowsWhetherTheViewIsInverted) {
    BuildSettingsTab(ScreenControlsTab);
    const int index = FindText(26);
    ASSERT_GE(index, 0);
    // The order matters: the toggle must start as off, and the click at the end of each round
    // prepares the next. Two clicks also bring the option back to its starting value.
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        EXPECT_EQ(At(index).image, inverted ? 3 : 5);
        UiMode = UiPlay;
        GamePlayer.pitch = 0.0f;
        OnMousePos(GameOptions.screenWidth / 2, GameOptions.screenHeight / 2 + 20);
        EXPECT_EQ(GamePlayer.pitch > 0.0f, inverted) << GamePlayer.pitch;
        // A pitch still at 0 would satisfy the check above in the round that is not inverted, so
        // this one proves that the pointer moved the view at all.
        EXPECT_NE(GamePlayer.pitch, 0.0f);
        UiMode = UiMenu;
        Click(index);
    }
}

// Without a sound device the sound toggle shows off, says sound is not
// available and changes nothing when clicked.
TEST_F(SettingsTabs, WithoutASoundDeviceSoundShowsUnavailable) {
#ifndef _WIN32  // the Windows build has no sound device at all
    // OpenAL Soft reads its driver list from this variable. It has to be set before InitSound, so
    // that no driver matches and no device opens.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
#endif
    EXPECT_EQ(InitSound(), 0);
    BuildSettingsTab(ScreenSoundTab);
    int index = -1;
    for (int i = 0; i < Widgets.count; ++i)
        if (std::string(At(i).label).rfind(InterfaceText(81), 0) == 0) index = i;
    ASSERT_GE(index, 0);
    EXPECT_EQ(At(index).image, 5);
    EXPECT_EQ(std::string(At(index).label), std::string(InterfaceText(81)) + " - " + InterfaceText(96));
    Click(index);
    EXPECT_EQ(GameOptions.disableSound, 0);
    EXPECT_EQ(At(index).image, 5);
    ShutdownSound();
}

// Both options must start at 0, as one click has to leave them at 1. The index is taken before the
// click, because the note then changes the label.
TEST_F(SettingsTabs, FullScreenAndSoundNoteTheRestart) {
    const struct {
        uint8_t tab;
        int text;
        Relaxed<uint8_t>& option;
    } toggles[] = {{ScreenGraphicsTab, 71, GameOptions.fullScreen}, {ScreenSoundTab, 81, GameOptions.disableSound}};
    for (const auto& toggle : toggles) {
        BuildSettingsTab(toggle.tab);
        const int index = FindText(toggle.text);
        Click(index);
        EXPECT_EQ(toggle.option, 1);
        EXPECT_EQ(std::string(At(index).label), std::string(InterfaceText(toggle.text)) + " - " + InterfaceText(72));
    }
}

TEST_F(SettingsTabs, LevelOfDetailSwitchesBothCachesWithIt) {
    BuildSettingsTab(ScreenGraphicsTab);
    const int toggle = FindText(89);
    Click(toggle);
    EXPECT_EQ(GameOptions.levelOfDetail + GameOptions.eightCache + GameOptions.quadCache, 0);
    // Leaves the three options unequal, so that the next click shows they are set together.
    // Flipping each by itself would give 1 + 0 + 1 = 2, while the expected sum of 3 needs all of
    // them on.
    GameOptions.eightCache = 1;
    Click(toggle);
    EXPECT_EQ(GameOptions.levelOfDetail + GameOptions.eightCache + GameOptions.quadCache, 3);
}

TEST_F(SettingsTabs, ResetRestoresTheGraphicsSettingsAndRebuildsTheTab) {
    GameOptions.fov = 90;
    GameOptions.antiAliasing = 16;
    GameOptions.maxVoxels = 300000;
    GameOptions.cachePerFrame = 200;
    GameOptions.highQualityTransparency = 0;
    GameOptions.highQualityFlashlight = 1;
    GameOptions.quadCache = 0;
    GameOptions.starLight = 0;
    GameOptions.ambientOcclusion = 0;
    ProjectionRefreshRequest = 0;
    BuildSettingsTab(ScreenGraphicsTab);
    Click(FindText(79));
    EXPECT_EQ(GameOptions.fov, 75);
    EXPECT_EQ(GameOptions.antiAliasing, 2);
    EXPECT_EQ(GameOptions.maxVoxels, 1000000u);
    EXPECT_EQ(GameOptions.cachePerFrame, 75);
    EXPECT_EQ(GameOptions.highQualityTransparency, 1);
    EXPECT_EQ(GameOptions.highQualityFlashlight, 0);
    EXPECT_EQ(GameOptions.quadCache, 1);
    EXPECT_EQ(GameOptions.starLight, 100);
    EXPECT_EQ(GameOptions.ambientOcclusion, 1);
    EXPECT_STREQ(At(FindText(190) + 3).label, "100%");
    EXPECT_EQ(ProjectionRefreshRequest, 1);
    EXPECT_STREQ(At(FindText(77) + 3).label, "75");
    ProjectionRefreshRequest = 0;
}

}  // namespace
