// The mouse buttons: menu clicks, and in play placing, removing and picking
// the aimed block.
#include "ui/mouse_buttons.h"

#include <mutex>

#include "building/box_tool.h"
#include "building/clipboard.h"
#include "building/edit_request.h"
#include "building/placement.h"
#include "building/symmetry.h"
#include "building/tool_keys.h"
#include "core/error_log.h"
#include "core/locks.h"
#include "core/platform.h"
#include "defs/language.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "player/player.h"
#include "ui/frame_aim.h"
#include "ui/hud.h"
#include "ui/input_state.h"
#include "ui/menus.h"
#include "ui/menus_online.h"
#include "ui/menus_ship_yard.h"
#include "ui/tutorial.h"
#include "ui/widgets.h"
#include "world/block_access.h"
#include "world/ship_list.h"

namespace {

// A snapshot to work from without holding the lock. Changes must go to GamePlayer itself, since
// the copy is thrown away.
Player PlayerCopy() {
    std::lock_guard<std::mutex> hold(MotionLock);
    return GamePlayer;
}

bool AimValid(const Player& player) { return (player.aimFlags[1] & AimInvalidBit) == 0; }

// Null when the index is outside the ship list, so callers test the result before using it.
Ship* CurrentShip(const Player& player) {
    return player.shipIndex < WorldShips.Count ? &WorldShips.Ships[player.shipIndex] : nullptr;
}

// The ship store takes WorldLock itself, so the player is read before and
// written after, never held across a placement.
void PlaceAimed(const Player& player, Ship& ship) {
    Input.placeRepeat = PlatformSeconds() + 0.2;
    const uint16_t* cell = player.placeCell;
    if (BlockExists(ship, cell[0], cell[1], cell[2])) {
        LogWarning("Unable to place block");
        return;
    }
    EditRequest request{EditKind::Place, player.shipIndex};
    request.target = Cell{cell[0], cell[1], cell[2]};
    request.aimed = Cell{player.hitCell[0], player.hitCell[1], player.hitCell[2]};
    request.templ = player.buildBlock;
    for (int axis = 0; axis < 3; ++axis) request.eye[axis] = player.shipPos[axis];
    if (SubmitEdit(request, PlatformSeconds()) == 0) {
        LogWarning("Unable to place block");
        return;
    }
    PlayPlaceSound(player.buildBlock.Material);
    RefreshAim();
    AdvanceTutorialOn(TutorialAwaitPlacement);
}

void RemoveAimed(const Player& player, Ship& ship) {
    const uint16_t* cell = player.hitCell;
    Block removed{};
    GetBlock(ship, cell[0], cell[1], cell[2], removed);
    EditRequest request{EditKind::Remove, player.shipIndex};
    request.target = Cell{cell[0], cell[1], cell[2]};
    if (SubmitEdit(request, PlatformSeconds()) > 0) {
        PlayRemoveSound(removed.Material);
        RefreshAim();
        AdvanceTutorialOn(TutorialAwaitRemoval);
    } else {
        LogWarning("Unable to remove block");
    }
    Input.placeRepeat = PlatformSeconds() + 1.0;
}

void PickAimed(const Player& player, const Ship& ship) {
    // Starts from the held block, and only a successful lookup is written back, so a miss leaves
    // the player's block alone.
    Block picked = player.buildBlock;
    if (PickBlock(ship, player.hitCell[0], player.hitCell[1], player.hitCell[2], picked) != LookupFound) return;
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        // Writes this one field and not the whole copy, which would undo changes made to the
        // player since it was taken.
        GamePlayer.buildBlock = picked;
    }
    AdvanceTutorialOn(TutorialAwaitPick);
}

bool BoxModifierHeld() { return KeyDown(kKeyBoxModifier) || KeyDown(kKeyBoxModifierRight); }

// In paste mode the main button pastes the clipboard at the aim and the
// secondary one leaves the mode.
void PressWhilePasting(const Player& player, int button) {
    if (button == GameOptions.secondaryMouse) return SetPasting(false);
    if (button != GameOptions.mainMouse) return;
    EditRequest request{EditKind::Paste, player.shipIndex};
    if (!PasteOrigin(player, request.target)) return;
    request.clip = ClipboardNow();
    if (SubmitEdit(request, PlatformSeconds()) > 0) {
        PlayPlaceSound(player.buildBlock.Material);
        RefreshAim();
        AdvanceTutorialOn(TutorialAwaitPaste);
    }
}

void PressInPlay(int button) {
    const Player player = PlayerCopy();
    Ship* ship = CurrentShip(player);
    if (ship == nullptr || !AimValid(player)) return;
    if (Pasting()) return PressWhilePasting(player, button);
    if (BoxModifierHeld()) {
        if (button == GameOptions.thirdMouse) return StartSelection(player);
        if (button == GameOptions.mainMouse || button == GameOptions.secondaryMouse) {
            StartBoxDrag(player, button == GameOptions.mainMouse);
            return;
        }
    }
    const uint8_t aimState = player.aimFlags[0] & AimStateMask;
    if (button == GameOptions.mainMouse && player.placeCell[0] != 0) {
        PlaceAimed(player, *ship);
    } else if (button == GameOptions.mainMouse) {
        // No free cell before the aimed face, most often because a block
        // there would fill the player's own place: say so rather than
        // refuse in silence.
        ShowHudNote(InterfaceTextOr(TextTooCloseToPlace, "Too close to place"), PlatformSeconds());
    } else if (button == GameOptions.secondaryMouse && (aimState == 1 || aimState == 2)) {
        RemoveAimed(player, *ship);
    } else if (button == GameOptions.thirdMouse) {
        PickAimed(player, *ship);
    }
}

void PressInMenu(int button) {
    if (button != 0 && button != GameOptions.mainMouse && button != GameOptions.secondaryMouse) return;
    uint8_t answer;
    UpdateHover();  // the click goes to the widget drawn under the pointer now
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        answer = MenuClick(GamePlayer);
    }
    if (answer == MenuClickQuit) QuitFlag = 1;
    RunShipYardRequest();
    RunOnlineRequest();
    UpdateHover();
}

// A box drag ends with the button that started it, modifier held or not.
void FinishDrag(int button) {
    Cell from, to;
    bool fill;
    const Player player = PlayerCopy();
    if (!DragCorners(player, from, to, fill)) return;
    if (button != (fill ? GameOptions.mainMouse : GameOptions.secondaryMouse)) return;
    if (CurrentShip(player) == nullptr) return CancelBoxDrag();
    EditRequest request;
    if (!BoxDragRequest(player, request)) return;
    if (SubmitEdit(request, PlatformSeconds()) > 0) {
        if (fill) PlayPlaceSound(player.buildBlock.Material);
        RefreshAim();
    }
}

void Release(int button) {
    // Has to run before the lock below, as it copies the player under the same mutex.
    FinishDrag(button);
    if (button == GameOptions.thirdMouse) FinishSelection(PlayerCopy());
    if (button == GameOptions.mainMouse) Input.placeRepeat = 0;
    if (button != GameOptions.secondaryMouse) return;
    std::lock_guard<std::mutex> hold(MotionLock);
    if ((GamePlayer.aimFlags[0] & AimStateMask) != 3) return;
    // Puts state 3 back to 2 and keeps the other bits of the flag byte. The corners are cleared
    // under the same lock, so no other holder of it sees one change without the other.
    GamePlayer.aimFlags[0] = static_cast<uint8_t>((GamePlayer.aimFlags[0] & ~AimStateMask) | 2);
    for (uint16_t& corner : GamePlayer.areaCorner) corner = 0;
}

}  // namespace

void RunButtonAction(int button, int action) {
    if (action == 0) {
        Release(button);
    } else if (UiMode == UiMenu) {
        PressInMenu(button);
    } else if (UiMode == UiPlay) {
        PressInPlay(button);
    }
}
