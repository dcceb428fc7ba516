#include "ui/menus_settings.h"

#include <string>

#include "audio/sound.h"
#include "defs/language.h"
#include "defs/options.h"
#include "player/collision.h"
#include "render/gui_images.h"
#include "render/window.h"
#include "ui/key_bindings.h"
#include "ui/menu_state.h"
#include "ui/menus_sliders.h"
#include "ui/widgets.h"

using OptionBit = Relaxed<uint8_t> Options::*;

static void ShowToggle(int index, bool on) {
    if (index >= 0 && index < Widgets.count) Widgets.widgets[index].image = on ? GuiToggleOn : GuiToggleOff;
}

// Flips the option; an inverted toggle shows "on" while the bit is clear.
template <OptionBit Field, bool Inverted>
static void ToggleAction(int32_t self) {
    GameOptions.*Field = (GameOptions.*Field) ? 0 : 1;
    ShowToggle(self, ((GameOptions.*Field) != 0) != Inverted);
}

// A toggle whose label then adds that the change waits for a restart.
template <OptionBit Field, bool Inverted, int TextNumber>
static void RestartToggleAction(int32_t self) {
    ToggleAction<Field, Inverted>(self);
    const std::string label = std::string(InterfaceText(TextNumber)) + " - " + InterfaceText(TextAfterRestart);
    SetWidgetLabel(self, label.c_str());
}

// Level of detail comes with both cache levels.
static void LevelOfDetailAction(int32_t self) {
    const uint8_t on = GameOptions.levelOfDetail ? 0 : 1;
    GameOptions.levelOfDetail = on;
    GameOptions.eightCache = on;
    GameOptions.quadCache = on;
    ShowToggle(self, on != 0);
}

template <OptionBit Field, bool Inverted = false>
static void AddToggle(int textNumber, int16_t x, int16_t y, WidgetAction action = ToggleAction<Field, Inverted>) {
    const bool on = ((GameOptions.*Field) != 0) != Inverted;
    AddWidget(on ? GuiToggleOn : GuiToggleOff, textNumber, "", x, y, action, kOwnIndexArgument);
}

static void TabAction(int32_t screen) { BuildSettingsTab(static_cast<uint8_t>(screen)); }

static void DoneAction(int32_t) {
    StartRebinding(kNoAction);
    UiToggleAllowed = 1;
    Menu.closeRequest = 1;
    WriteOptions();
}

static void ResetGraphicsAction(int32_t) {
    const Options defaults{};
    GameOptions.fov = defaults.fov;
    GameOptions.antiAliasing = defaults.antiAliasing;
    GameOptions.maxVoxels = defaults.maxVoxels;
    GameOptions.cachePerFrame = defaults.cachePerFrame;
    GameOptions.highQualityTransparency = defaults.highQualityTransparency;
    GameOptions.highQualityFlashlight = defaults.highQualityFlashlight;
    GameOptions.eightCache = defaults.eightCache;
    GameOptions.quadCache = defaults.quadCache;
    GameOptions.levelOfDetail = defaults.levelOfDetail;
    GameOptions.starLight = defaults.starLight;
    GameOptions.ambientOcclusion = defaults.ambientOcclusion;
    ProjectionRefreshRequest = 1;
    BuildSettingsTab(ScreenGraphicsTab);
}

static void AddTabFrame(uint8_t screen) {
    static const int tabTexts[] = {TextGraphics, TextInterface, TextControls, TextSound, TextAdvanced};
    for (int tab = 0; tab < 5; ++tab) {
        const uint8_t target = static_cast<uint8_t>(ScreenGraphicsTab + tab);
        AddWidget(target == screen ? GuiChosenEntry : GuiEntry, tabTexts[tab], "",
                  static_cast<int16_t>(-700 + 350 * tab), 450, TabAction, target);
    }
    AddWidget(GuiButton, TextDone, "", 0, -450, DoneAction, kOwnIndexArgument);
}

static void AddGraphicsTab() {
    AddToggle<&Options::fullScreen>(TextFullScreen, 305, 350,
                                    RestartToggleAction<&Options::fullScreen, false, TextFullScreen>);
    AddToggle<&Options::highQualityTransparency>(TextHighQualityTransparency, -305, 350);
    AddToggle<&Options::highQualityFlashlight>(TextHighQualityFlashlight, -305, 250);
    AddToggle<&Options::levelOfDetail>(TextLevelOfDetail, 305, 250, LevelOfDetailAction);
    // Six sliders between the toggles and the row of Done: closer than on
    // the other tabs.
    AddSlider(SettingSlider::AntiAliasing, TextAntiAliasing, 150);
    AddSlider(SettingSlider::MaxVoxels, TextVoxelBudget, 60);
    AddSlider(SettingSlider::CachePerFrame, TextBlockUpdates, -30);
    AddSlider(SettingSlider::Fov, TextFieldOfView, -120);
    AddSlider(SettingSlider::WindowSize, TextWindowSize, -210);
    AddSlider(SettingSlider::StarLight, TextStarLight, -300);
    AddToggle<&Options::ambientOcclusion>(TextAmbientOcclusion, -305, -450);
    // Below the window size's row, whose value runs out to the right.
    AddWidget(GuiButton, TextResetToDefaults, "", 700, -380, ResetGraphicsAction, kOwnIndexArgument);
}

static void AddInterfaceTab() {
    AddToggle<&Options::crosshair>(TextCrosshair, -305, 350);
    AddToggle<&Options::showReticle>(TextShowAimReticle, 305, 350);
    AddSlider(SettingSlider::InertialDampening, TextInertialDampening, 250);
    AddSlider(SettingSlider::InterfaceScale, TextInterfaceScale, 150);
}

// A click on a binding: the next key or button pressed is its new one.
static void RebindAction(int32_t action) {
    StartRebinding(action);
    BuildSettingsTab(ScreenControlsTab);
}

static void ResetControlsAction(int32_t) {
    ResetBindings();
    BuildSettingsTab(ScreenControlsTab);
}

// What a binding's button says: its key, whether another action has it too,
// or the request for a press while it waits.
static std::string BindingLabel(int action) {
    if (RebindingAction() == action) return InterfaceText(TextPressKey);
    std::string label = ControlName(ActionCode(action));
    if (ActionConflicts(action)) label += std::string(" - ") + InterfaceText(TextUsedTwice);
    return label;
}

// Two columns of action names, each with its binding beside it; the
// second column's names run longer ("Tutorial on or off"). While a binding
// waits, the line above the columns says what to press.
static void AddBindings() {
    constexpr int kRows = (kActionCount + 1) / 2;
    for (int action = 0; action < kActionCount; ++action) {
        const bool first = action < kRows;
        const int16_t x = first ? -640 : 200;
        const int16_t y = static_cast<int16_t>(240 - 62 * (action % kRows));
        AddWidget(GuiPlainLabel, ActionTextNumber(action), "", x, y, nullptr, kOwnIndexArgument);
        const bool waiting = RebindingAction() == action;
        // Set after adding: AddWidget drops one-character texts, and "W" is a key.
        const int binding = Widgets.count;
        // The wide entries hold "Middle mouse" at every scale.
        if (AddWidget(waiting ? GuiChosenListEntry : GuiListEntry, 0, "", static_cast<int16_t>(x + (first ? 330 : 380)),
                      y, RebindAction, action) != nullptr) {
            SetWidgetLabel(binding, BindingLabel(action).c_str());
        }
    }
    if (RebindingAction() != kNoAction) {
        AddWidget(GuiPlainLabel, 0,
                  InterfaceTextOr(TextRebindHint, "The new key or mouse button; Escape keeps the old one"), -200, -330,
                  nullptr, kOwnIndexArgument);
    }
    AddWidget(GuiButton, TextResetControls, "", 650, -340, ResetControlsAction, kOwnIndexArgument);
}

static void AddControlsTab() {
    // InvertMouse 1, the default, gives the ordinary view (pointer up, view
    // up), so the toggle shows "on" only while the view is inverted.
    AddToggle<&Options::invertMouse, true>(TextInvertMouse, -500, 350);
    AddSlider(SettingSlider::MouseSensitivity, TextMouseSensitivity, 350, -5, 300, 605);
    AddBindings();
}

static void AddSoundTab() {
    if (Sound.deviceMissing) {
        // Without a device there is nothing to switch on: the toggle shows
        // off, says why and does nothing.
        const std::string label =
            std::string(InterfaceText(TextSoundEnabled)) + " - " + InterfaceText(TextNoSoundDevice);
        AddWidget(GuiToggleOff, 0, label.c_str(), 150, 300, nullptr, kOwnIndexArgument);
    } else {
        AddToggle<&Options::disableSound, true>(TextSoundEnabled, 150, 300,
                                                RestartToggleAction<&Options::disableSound, true, TextSoundEnabled>);
    }
    AddSlider(SettingSlider::SoundVolume, TextSound, 100);
    AddSlider(SettingSlider::MusicVolume, TextMusicVolume, -100);
}

// The collision switch is on while collisions happen, so it shows green then.
static void CollisionToggleAction(int32_t self) {
    DebugCollision = DebugCollision ? 0 : 1;
    ShowToggle(self, DebugCollision != 0);
}

static void AddAdvancedTab() {
    AddWidget(DebugCollision ? GuiToggleOn : GuiToggleOff, TextCollisions, "", 0, 0, CollisionToggleAction,
              kOwnIndexArgument);
    AddToggle<&Options::threadedInput>(TextThreadedInput, 0, 250);
}

void BuildSettingsTab(uint8_t screen) {
    if (screen < ScreenGraphicsTab || screen > ScreenAdvancedTab) return;
    // Leaving the Controls tab forgets a binding that waited for its key.
    if (screen != ScreenControlsTab) StartRebinding(kNoAction);
    UiToggleAllowed = 0;
    ClearWidgets();
    Menu.screen = screen;
    AddTabFrame(screen);
    switch (screen) {
        case ScreenGraphicsTab: AddGraphicsTab(); break;
        case ScreenInterfaceTab: AddInterfaceTab(); break;
        case ScreenControlsTab: AddControlsTab(); break;
        case ScreenSoundTab: AddSoundTab(); break;
        default: AddAdvancedTab(); break;
    }
}
