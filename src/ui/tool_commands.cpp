#include "ui/tool_commands.h"

#include <mutex>

#include "core/locks.h"
#include "defs/options.h"
#include "player/player.h"
#include "build/edit_history.h"
#include "ui/input_handlers.h"
#include "build/symmetry.h"
#include "build/tool_keys.h"
#include "input/ui_mode.h"

namespace {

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
        applied = UndoEdit();
    } else if (key == kKeyRedo || key == kKeyUndo) {
        applied = RedoEdit();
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
    if (player.aimFlags[1] & AimInvalidBit) return true;
    ToggleMirrorPlane(axis, player.hitCell);
    return true;
}

}  // namespace

bool ToolKey(int key) {
    if (UiMode != UiPlay) return false;
    return HistoryKey(key) || MirrorKey(key);
}
