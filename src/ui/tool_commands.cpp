#include "ui/tool_commands.h"

#include <mutex>
#include <string>

#include "building/clipboard.h"
#include "building/edit_request.h"
#include "building/symmetry.h"
#include "building/tool_keys.h"
#include "building/use_block.h"
#include "core/error_log.h"
#include "core/locks.h"
#include "core/platform.h"
#include "defs/language.h"
#include "defs/options.h"
#include "input/ui_mode.h"
#include "player/player.h"
#include "ui/frame_aim.h"
#include "ui/hud.h"
#include "ui/menu_state.h"
#include "ui/menus_ship_yard.h"
#include "ui/tutorial.h"
#include "world/ship_list.h"

namespace {

// The copy is complete before the guard releases the lock, so its aim flags and hit cell belong
// together.
Player PlayerCopy() {
    std::lock_guard<std::mutex> hold(MotionLock);
    return GamePlayer;
}

bool ControlHeld() { return KeyDown(kKeyLeftControl) || KeyDown(kKeyRightControl); }
bool ShiftHeld() { return KeyDown(kKeyLeftShift) || KeyDown(kKeyRightShift); }

bool HistoryKey(int key) {
    if (!ControlHeld()) return false;
    bool applied;
    if (key == kKeyUndo && !ShiftHeld()) {
        applied = SubmitEdit(EditRequest{EditKind::Undo, PlayerCopy().shipIndex}, PlatformSeconds()) > 0;
        if (applied) AdvanceTutorialOn(TutorialAwaitUndo);
    } else if (key == kKeyRedo || key == kKeyUndo) {
        applied = SubmitEdit(EditRequest{EditKind::Redo, PlayerCopy().shipIndex}, PlatformSeconds()) > 0;
    } else {
        return false;
    }
    if (applied) RefreshAim();
    return true;
}

bool MirrorKey(int key) {
    if (ControlHeld()) return false;
    if (key == kKeyMirrorClear) {
        ClearMirrorPlanes();
        return true;
    }
    const int axis = key == kKeyMirrorX ? 0 : key == kKeyMirrorY ? 1 : key == kKeyMirrorZ ? 2 : -1;
    if (axis < 0) return false;
    const Player player = PlayerCopy();
    // Without a valid aim there is no cell to put the plane through, but the key is still used up.
    if (player.aimFlags[1] & AimInvalidBit) return true;
    ToggleMirrorPlane(axis, player.hitCell);
    return true;
}

Ship* CurrentShip(const Player& player) {
    return player.shipIndex < WorldShips.Count ? &WorldShips.Ships[player.shipIndex] : nullptr;
}

// Ctrl+B answers on screen whatever happens: a key that seems to do
// nothing gets pressed again and again.
void SaveClipboardAsBlueprint() {
    const double now = PlatformSeconds();
    const Clipboard clip = ClipboardNow();
    if (clip.blocks.empty()) {
        ShowHudNote(InterfaceTextOr(TextNothingToSave, "Nothing to save: select a box and copy it first"), now);
        return;
    }
    const std::string name = FreeBlueprintName();
    if (!SaveBlueprint(clip, name.c_str())) {
        ShowHudNote(FillText(InterfaceTextOr(TextYardFailed, "{1} failed (see the log)"), name), now);
        return;
    }
    LogInfoText("Saved blueprint", name.c_str());
    ShowHudNote(FillText(InterfaceTextOr(TextBlueprintSaved, "Blueprint saved: {1}"), name), now);
}

bool ClipboardKey(int key) {
    if (ControlHeld()) {
        const Player player = PlayerCopy();
        Ship* ship = CurrentShip(player);
        if (key == kKeyCopy && ship != nullptr) {
            // A successful copy goes straight into pasting, while a failed one leaves the paste
            // mode as it was.
            if (CopySelection(*ship)) SetPasting(true);
        } else if (key == kKeyPaste) {
            SetPasting(!Pasting());
        } else if (key == kKeySaveBlueprint) {
            SaveClipboardAsBlueprint();
        } else {
            return false;
        }
        return true;
    }
    // Turning and cancelling claim their keys only during a paste; otherwise the answer is false.
    if (key == kKeyTurnPaste && Pasting()) {
        TurnPaste();
        return true;
    }
    if (key == kKeyBlueprints) {
        // The menu call works on the live player, not on a copy, so the lock is held across it.
        std::lock_guard<std::mutex> hold(MotionLock);
        if (ToggleMenu(GamePlayer)) BuildBlueprintList();
        return true;
    }
    if (key == kKeyCancelPaste && Pasting()) {
        SetPasting(false);
        return true;
    }
    return false;
}

// E on the aimed block: doors and airlocks open or close, lamps switch.
bool UseKey(int key) {
    if (key != GameOptions.keyUse || ControlHeld()) return false;
    const Player player = PlayerCopy();
    if ((player.aimFlags[1] & AimInvalidBit) == 0 && player.hitCell[0] != 0) {
        EditRequest request{EditKind::Use, player.shipIndex};
        request.target = Cell{player.hitCell[0], player.hitCell[1], player.hitCell[2]};
        if (SubmitEdit(request, PlatformSeconds()) > 0) RefreshAim();
    }
    return true;
}

}  // namespace

bool ToolKey(int key) {
    if (UiMode != UiPlay) return false;
    // The use key comes from the options, so it is tried first and wins over a mirror or clipboard
    // key set to the same value.
    return UseKey(key) || HistoryKey(key) || MirrorKey(key) || ClipboardKey(key);
}
