#include "ui/menus.h"

#include "audio/sound.h"
#include "defs/language.h"
#include "render/draw2d.h"
#include "render/gui_images.h"
#include "ui/menu_state.h"
#include "ui/menus_block.h"
#include "ui/menus_key_help.h"
#include "ui/menus_online.h"
#include "ui/menus_settings.h"
#include "ui/menus_ship_yard.h"
#include "ui/tutorial.h"
#include "ui/widgets.h"

// The tutorial box's centre on the block pages, inside the right column
// (700 x 874 at (560, -50)) and above the orientation toggle.
constexpr float kPanelTutorialX = 560.0f;
constexpr float kPanelTutorialY = 150.0f;

void BuildTextScreen() {
    ClearWidgets();
    Menu.screen = ScreenText;
    AddWidget(GuiPlainLabel, TextNotInDemo, "", 0, 100, nullptr, kOwnIndexArgument);
    AddWidget(GuiPlainLabel, TextShipYardLater, "", 0, 0, nullptr, kOwnIndexArgument);
    AddWidget(GuiPlainLabel, TextReturnToShip, "", 0, -100, nullptr, kOwnIndexArgument);
    AddWidget(GuiButton, TextBackToGame, "", 0, -400, nullptr, kOwnIndexArgument);
}

// A click on a widget without an action, by screen. Answers whether it was
// the quit button.
static bool ClickWithoutAction(int index, Player& player) {
    if (Menu.screen == ScreenMainMenu) {
        switch (index) {
            case kMainContinue: ToggleMenu(player); break;  // back to building
            case kMainOnline: BuildOnlinePage(); break;
            case kMainShipYard: EnterShipYard(); break;
            case kMainKeyHelp: BuildKeyHelp(); break;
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

// The settings tabs stand on the block menu's panel, so their texts keep
// their contrast over a bright scene.
static void DrawSettingsPanel() {
    const GuiImage& panel = GuiImages[GuiTabBackground];
    DrawGuiQuad(kNoWidget, 0, -55, panel.width, panel.height, GuiTabBackground, nullptr, panel.textOffset,
                kAnchorCentre, 0);
}

void DrawMenu() {
    BuildPendingMainMenu();
    const GuiImage& backdrop = GuiImages[GuiBackdrop];
    DrawGuiQuad(kNoWidget, 0, 0, backdrop.width, backdrop.height, GuiBackdrop, nullptr, backdrop.textOffset,
                kAnchorCentre, 0);
    if (Menu.screen >= ScreenGraphicsTab && Menu.screen <= ScreenAdvancedTab) DrawSettingsPanel();
    DrawWidgets();
    if (MenuShowsBlockPage()) DrawBlockIcons();
    // On the block pages the box sits in the panel's right column, clear of
    // the tabs and the list.
    if (MenuShowsBlockPage() && TutorialRunning()) DrawTutorialBoxAt(kPanelTutorialX, kPanelTutorialY);
}
