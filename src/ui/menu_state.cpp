#include "ui/menu_state.h"

#include <thread>

#include "core/error_log.h"
#include "defs/language.h"
#include "input/ui_mode.h"
#include "player/player.h"
#include "render/gui_images.h"
#include "render/window.h"
#include "ui/widgets.h"

Relaxed<uint8_t> UiToggleAllowed{0};
// The start values, so the first opening is right even before InitMenuState.
MenuState Menu{ScreenMainMenu, 0, LastPageComponents, 1, 1, {0}};

// The thread that set the interface up owns the widget list.
static std::thread::id widgetThread = std::this_thread::get_id();

void InitMenuState() {
    UiMode = UiPlay;
    UiToggleAllowed = 1;
    Menu.screen = ScreenMainMenu;
    Menu.closeRequest = 0;
    Menu.lastBlockPage = LastPageComponents;
    Menu.componentListPosition = 1;
    Menu.materialListPosition = 1;
    Menu.mainMenuPending = 0;
    widgetThread = std::this_thread::get_id();
}

uint8_t ToggleMenu(Player& player) {
    if (!UiToggleAllowed) return 0;
    if (UiMode == UiPlay) {
        const bool ownsWidgets = std::this_thread::get_id() == widgetThread;
        if (!ownsWidgets) Menu.mainMenuPending = 1;
        SetMouseCaptured(false);
        player.aimFlags[1] |= MenuOpenBit;
        UiMode = UiMenu;
        if (ownsWidgets) {
            // Drops a request left by an earlier opening from another thread, since the menu is
            // built right here; otherwise BuildPendingMainMenu would build it a second time.
            Menu.mainMenuPending = 0;
            BuildMainMenu();
        }
        return 1;
    }
    if (UiMode == UiMenu) {
        SetMouseCaptured(true);
        player.aimFlags[1] &= static_cast<uint8_t>(~MenuOpenBit);
        UiMode = UiPlay;
        return 0;
    }
    LogWarning("Problem setting UI Mode");
    return 0;
}

void BuildPendingMainMenu() {
    if (!Menu.mainMenuPending) return;
    Menu.mainMenuPending = 0;
    BuildMainMenu();
}

void BuildMainMenu() {
    ClearWidgets();
    Menu.screen = ScreenMainMenu;
    AddWidget(GuiButton, TextContinueBuilding, "", 0, 400, nullptr, kOwnIndexArgument);
    AddWidget(GuiButton, TextOnlinePlay, "", 0, -200, nullptr, kOwnIndexArgument);
    AddWidget(GuiButton, TextSettings, "", 0, 200, nullptr, kOwnIndexArgument);
    AddWidget(GuiButton, TextQuit, "", 0, -400, nullptr, kOwnIndexArgument);
    AddWidget(GuiButton, TextShipYard, "", 0, 0, nullptr, kOwnIndexArgument);
    AddWidget(GuiButton, 0, InterfaceTextOr(TextKeyHelpButton, "Keys (H)"), 600, -400, nullptr, kOwnIndexArgument);
}

bool MenuShowsBlockPage() { return Menu.screen == ScreenMaterials || Menu.screen == ScreenComponents; }
