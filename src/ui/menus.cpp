#include "ui/menus.h"

#include "audio/sound.h"
#include "render/draw2d.h"
#include "ui/menu_state.h"
#include "ui/menus_settings.h"
#include "ui/menus_ship_yard.h"
#include "ui/tutorial.h"
#include "ui/widgets.h"

// GUI images of these screens.
constexpr uint8_t kButtonImage = 1;
constexpr uint8_t kPlainLabelImage = 22;
constexpr uint8_t kBackdropImage = 71;

// Main-menu buttons by index; none has an action, the click handler acts by
// index.
constexpr int kMainContinue = 0;
constexpr int kMainOnline = 1;
constexpr int kMainSettings = 2;
constexpr int kMainQuit = 3;
constexpr int kMainShipYard = 4;

void BuildMainMenu() {
    ClearWidgets();
    Menu.screen = ScreenMainMenu;
    AddWidget(kButtonImage, 65, "", 0, 400, nullptr, kOwnIndexArgument);
    AddWidget(kButtonImage, 20, "", 0, -200, nullptr, kOwnIndexArgument);
    AddWidget(kButtonImage, 14, "", 0, 200, nullptr, kOwnIndexArgument);
    AddWidget(kButtonImage, 15, "", 0, -400, nullptr, kOwnIndexArgument);
    AddWidget(kButtonImage, 12, "", 0, 0, nullptr, kOwnIndexArgument);
}

void BuildTextScreen() {
    ClearWidgets();
    Menu.screen = ScreenText;
    AddWidget(kPlainLabelImage, 38, "", 0, 100, nullptr, kOwnIndexArgument);
    AddWidget(kPlainLabelImage, 9, "", 0, 0, nullptr, kOwnIndexArgument);
    AddWidget(kPlainLabelImage, 10, "", 0, -100, nullptr, kOwnIndexArgument);
    AddWidget(kButtonImage, 39, "", 0, -400, nullptr, kOwnIndexArgument);
}

// A click on a widget without an action, by screen. Answers whether it was
// the quit button.
static bool ClickWithoutAction(int index, Player& player) {
    if (Menu.screen == ScreenMainMenu) {
        switch (index) {
            case kMainContinue:
            case kMainOnline: BuildTextScreen(); break;
            case kMainShipYard: BuildShipYard(); break;
            case kMainSettings: BuildSettingsTab(ScreenGraphicsTab); break;
            case kMainQuit: return true;
            default: break;
        }
    } else if (Menu.screen == ScreenText) {
        ToggleMenu(player);
    }
    return false;
}

uint8_t MenuClick(Player& player) {
    BuildPendingMainMenu();
    uint8_t answer = MenuClickDone;
    // An action that rebuilds the screen leaves new widgets with clear marks,
    // so the scan over them triggers nothing more.
    for (int i = 0; i < Widgets.count; ++i) {
        const Widget& widget = Widgets.widgets[i];
        if (!widget.hover) continue;
        PlayEffect(SwitchSound, 1.0f, 0.9f);
        if (widget.action != nullptr) {
            widget.action(widget.argument == kOwnIndexArgument ? i : widget.argument);
        } else if (ClickWithoutAction(i, player)) {
            answer = MenuClickQuit;
        }
    }
    if (Menu.closeRequest) {
        Menu.closeRequest = 0;
        if (UiToggleAllowed) ToggleMenu(player);
    }
    return answer;
}

bool MenuShowsBlockPage() {
    return Menu.screen == ScreenMaterials || Menu.screen == ScreenComponents;
}

void DrawMenu() {
    BuildPendingMainMenu();
    const GuiImage& backdrop = GuiImages[kBackdropImage];
    DrawGuiQuad(kNoWidget, 0, 0, backdrop.width, backdrop.height, kBackdropImage, nullptr, backdrop.textOffset,
                kAnchorCentre, 0);
    DrawWidgets();
    if (MenuShowsBlockPage() && TutorialRunning()) DrawTutorialBox(Tutorial.boxAnchor);
}
