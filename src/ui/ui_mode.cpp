/*
 * Switches between play and menu, keeping the UI mode, the mouse capture and the player's
 * MenuOpenBit in step.
 */
#include "ui/ui_mode.h"

#include "core/error_log.h"
#include "player/player.h"
#include "render/window.h"

Relaxed<uint8_t> UiMode{UiPlay};
Relaxed<uint8_t> UiToggleAllowed{0};

uint8_t ToggleMenu(Player& player) {
    // Refused without a log line; the answer is 0 even while the menu stays open.
    if (!UiToggleAllowed) return 0;
    if (UiMode == UiPlay) {
        SetMouseCaptured(false);
        player.aimFlags[1] |= MenuOpenBit;
        UiMode = UiMenu;
        // Menus: build the main menu (screen 0).
        return 1;
    }
    if (UiMode == UiMenu) {
        SetMouseCaptured(true);
        player.aimFlags[1] &= static_cast<uint8_t>(~MenuOpenBit);
        UiMode = UiPlay;
        return 0;
    }
    // UiTextEntry ends up here, with mode and capture left unchanged.
    LogWarning("Problem setting UI Mode");
    return 0;
}
