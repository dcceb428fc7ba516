// Key presses and releases outside the text-entry line: the block menu and
// the main menu, movement bits, scrolling the block pages, and the
// function-key commands.
#include "ui/key_commands.h"

#include <mutex>

#include "audio/sound.h"
#include "building/resume.h"
#include "core/error_log.h"
#include "core/locks.h"
#include "core/platform.h"
#include "core/scheduler.h"
#include "defs/language.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "io/ship_file.h"
#include "player/collision.h"
#include "player/player.h"
#include "render/screenshot.h"
#include "render/window.h"
#include "ui/debug_commands.h"
#include "ui/hud.h"
#include "ui/input_state.h"
#include "ui/menu_state.h"
#include "ui/menus_block.h"
#include "ui/menus_key_help.h"
#include "ui/text_entry_input.h"
#include "ui/tool_commands.h"
#include "ui/tutorial.h"

namespace {

bool IsMovementKey(int key) {
    return key == GameOptions.keyMoveForward || key == GameOptions.keyMoveBackward || key == GameOptions.keyMoveLeft ||
           key == GameOptions.keyMoveRight || key == GameOptions.keyMoveUp || key == GameOptions.keyMoveDown;
}

bool MovementKeyHeld() {
    // Asks for the keys held at this moment, unlike IsMovementKey, which only compares the code of
    // one event.
    return ControlDown(GameOptions.keyMoveForward) || ControlDown(GameOptions.keyMoveBackward) ||
           ControlDown(GameOptions.keyMoveLeft) || ControlDown(GameOptions.keyMoveRight) ||
           ControlDown(GameOptions.keyMoveUp) || ControlDown(GameOptions.keyMoveDown);
}

bool AltHeld() { return KeyDown(kKeyLeftAlt) || KeyDown(kKeyRightAlt); }

void FullScreenKey() { ToggleFullScreen(); }

void AdvanceTutorialIf(bool awaited) {
    if (!awaited) return;
    // The lock is taken here and std::mutex is not recursive, so a caller that already holds
    // MotionLock would deadlock. The awaited condition is worked out by the caller before the lock
    // is taken.
    std::lock_guard<std::mutex> hold(MotionLock);
    NextTutorialStep(GamePlayer);
}

// The flashlight's state is a setting: written at once, so the next start
// keeps it.
void FlashlightKey() {
    ChangeSavedOption(&Options::flashlight, GameOptions.flashlight ? 0 : 1);
    ShowHudNote(InterfaceText(GameOptions.flashlight ? TextFlashlightOn : TextFlashlightOff), PlatformSeconds());
    // The step asks for off and on again: it ends with the light on.
    AdvanceTutorialIf(TutorialAwaits(TutorialAwaitFlashlight) && GameOptions.flashlight);
}

uint8_t ToggleMenuLocked() {
    std::lock_guard<std::mutex> hold(MotionLock);
    return ToggleMenu(GamePlayer);
}

void BlockSelectKey() {
    AdvanceTutorialIf(TutorialAwaits(TutorialAwaitEscapeOrBlockSelect) || TutorialAwaits(TutorialAwaitBlockSelect));
    // With Left Shift and Left Control held the key also asks the game to quit; the menu is still
    // toggled afterwards.
    if (KeyDown(kKeyLeftShift) && KeyDown(kKeyLeftControl)) QuitFlag = 1;
    if (ToggleMenuLocked()) ShowLastBlockPage();
}

void EscapeKey() {
    AdvanceTutorialIf(TutorialAwaits(TutorialAwaitEscapeOrBlockSelect) || TutorialAwaits(TutorialAwaitEscape));
    ToggleMenuLocked();
    if (UiMode != UiMenu) return;
    uint16_t ship;
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        ship = GamePlayer.shipIndex;
    }
    // Opening the menu is a save point: the building so far is kept.
    SaveShipAndResumePoint(ship);
}

void TutorialKey() {
    if (TutorialRunning()) {
        EndTutorial();
    } else if (StartTutorial()) {
        // A tutorial that has just started is moved on to its next step at once. The options are
        // written below in each case, also when the start was refused.
        AdvanceTutorialIf(true);
    }
    WriteOptions();
}

// F3: steering look slows the view and hides the HUD.
void SteeringLookKey() {
    const bool on = !DebugBlocks;
    // DebugBlocks, DebugHud and the player's SteeringLookBit must change together. The first two
    // are Relaxed values set without a lock; the bit is part of GamePlayer and is changed under
    // MotionLock.
    DebugBlocks = on ? 1 : 0;
    DebugHud = on ? 0 : 1;
    std::lock_guard<std::mutex> hold(MotionLock);
    if (on) {
        GamePlayer.aimFlags[0] |= SteeringLookBit;
    } else {
        GamePlayer.aimFlags[0] &= static_cast<uint8_t>(~SteeringLookBit);
    }
}

void ScrollKey(int key) {
    const uint8_t direction = key == kKeyUp || key == kKeyPageUp ? ScrollUp : ScrollDown;
    // A page key is a run of single-line scrolls, kBlockListLines of them.
    const int lines = key == kKeyPageUp || key == kKeyPageDown ? kBlockListLines : 1;
    for (int i = 0; i < lines; ++i) ScrollBlockList(direction);
}

// Function keys; false for any other key.
bool FunctionKey(int key) {
    // True means the key belongs to this group, not that something happened: F4 without Alt and
    // F12 during its cooldown are claimed as well.
    switch (key) {
        case kKeyF2:
            if (KeyDown(kKeyLeftControl)) {
                TestExplosion();
            } else {
                // The overlay and the steps' timing lines go together.
                DebugOverlay = DebugOverlay ? 0 : 1;
                StepProfiling = DebugOverlay;
            }
            return true;
        case kKeyF3: SteeringLookKey(); return true;
        case kKeyF4:
            if (AltHeld()) QuitFlag = 1;
            return true;
        case kKeyF5: TestRay(); return true;
        case kKeyF6: RequestScreenshot(); return true;
        case kKeyF7: ChangeScruffiness(-0.05f); return true;
        case kKeyF8: ChangeScruffiness(0.05f); return true;
        case kKeyF9: DumpAimedBlock(); return true;
        case kKeyF10: DebugCollision = DebugCollision ? 0 : 1; return true;
        case kKeyF12: RebuildCaches(PlatformSeconds()); return true;
        default: return false;
    }
}

// The bindable commands beyond moving; false for any other key.
bool CommandKey(int key) {
    if (key == GameOptions.keyTextEntry) {
        // Outside play mode the key does nothing but is still claimed, so Press does not try it as
        // another command.
        if (UiMode == UiPlay) OpenTextEntry();
    } else if (key == GameOptions.keyFlashlight) {
        FlashlightKey();
    } else if (key == GameOptions.keyScreenshot) {
        RequestScreenshot();
    } else if (key == GameOptions.keyFullScreen || (key == kKeyEnter && AltHeld())) {
        FullScreenKey();
    } else if (key == GameOptions.keyTutorial) {
        TutorialKey();
    } else {
        return false;
    }
    return true;
}

// H: the key help from play or the main menu; on the page it closes it.
void KeyHelpKey() {
    if (UiMode == UiPlay) {
        if (ToggleMenuLocked()) BuildKeyHelp();
    } else if (Menu.screen == ScreenKeyHelp) {
        ToggleMenuLocked();
    } else if (Menu.screen == ScreenMainMenu) {
        BuildKeyHelp();
    }
}

void Press(int key) {
    // On a block page typing filters the list, so letters are no commands there.
    if (UiMode == UiMenu && BlockFilterTakesKey(key)) return;
    if (key == GameOptions.keyUse && TutorialAwaits(TutorialAwaitUse)) {
        AdvanceTutorialIf(true);
    } else if (key == GameOptions.keyBlockSelect) {
        BlockSelectKey();
    } else if (CommandKey(key)) {
        return;
    } else if (ToolKey(key)) {
        return;
    } else if (key == kKeyHelp && !KeyDown(kKeyLeftControl)) {
        KeyHelpKey();
    } else if (IsMovementKey(key) && UiMode != UiMenu) {
        if (ControlDown(GameOptions.keyStop)) return;
        std::lock_guard<std::mutex> hold(MotionLock);
        GamePlayer.modeFlags |= MovingBit;
    } else if ((key == kKeyUp || key == kKeyDown || key == kKeyPageUp || key == kKeyPageDown) && UiMode == UiMenu &&
               MenuShowsBlockPage()) {
        ScrollKey(key);
    } else if (FunctionKey(key)) {
        return;
    } else if (key == kKeyEscape) {
        EscapeKey();
    }
}

void ReleaseStop() {
    AdvanceTutorialIf(TutorialAwaits(TutorialAwaitStop));
    bool letGo;
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        // The result is kept in a local so that the sound is played after MotionLock is released.
        letGo = (GamePlayer.suitFlags & AnchoredBit) != 0;
        if (letGo) {
            GamePlayer.suitFlags &= static_cast<uint8_t>(~AnchoredBit);
            // Letting go becomes a push-off only when a movement key is held at that moment.
            if (MovementKeyHeld()) GamePlayer.modeFlags |= PushOffModeBit;
        }
    }
    if (letGo) PlayEffect(AirlockSound, 14.0f, 0.5f);
    // Mode 2 ends with the release of the stop key; other modes stay as they are.
    if (DampeningMode == 2) DampeningMode = 0;
}

void ReleaseMovement(bool counts) {
    {
        // The lock is taken twice because AdvanceTutorialIf between the two blocks takes it
        // itself; holding it throughout would deadlock. Both bits are cleared even when the
        // release does not count for the tutorial.
        std::lock_guard<std::mutex> hold(MotionLock);
        GamePlayer.modeFlags &= static_cast<uint8_t>(~MovingBit);
    }
    AdvanceTutorialIf(counts && TutorialAwaits(TutorialAwaitMovement));
    std::lock_guard<std::mutex> hold(MotionLock);
    GamePlayer.modeFlags &= static_cast<uint8_t>(~PushOffModeBit);
}

}  // namespace

void RunKeyAction(int key, int action) {
    if (action == 1) {
        if (UiMode == UiTextEntry) {
            TextEntryKey(key);
        } else {
            Press(key);
        }
        return;
    }
    // A letter typed into the block menu's filter is no move and no stop.
    const bool typed = UiMode == UiMenu && MenuShowsBlockPage() && key >= ' ' && key < 127;
    if (key == GameOptions.keyStop) {
        if (!typed) ReleaseStop();
    } else if (IsMovementKey(key)) {
        ReleaseMovement(!typed);
    }
}
