#include "ui/key_bindings.h"

#include "defs/language.h"
#include "input/key_codes.h"

namespace {

int rebinding = kNoAction;

struct KeyName {
    int code;
    const char* name;
};

// Mouse buttons and keys share one range of numbers, with the buttons at 0 to 7. ControlName
// searches this table before its ranges.
constexpr KeyName kKeyNames[] = {
    {0, "Left mouse"},
    {1, "Right mouse"},
    {2, "Middle mouse"},
    {3, "Mouse 4"},
    {4, "Mouse 5"},
    {5, "Mouse 6"},
    {6, "Mouse 7"},
    {7, "Mouse 8"},
    {' ', "Space"},
    {kKeyEscape, "Escape"},
    {kKeyUp, "Up"},
    {kKeyDown, "Down"},
    {kKeyLeft, "Left"},
    {kKeyRight, "Right"},
    {kKeyLeftShift, "Left Shift"},
    {kKeyRightShift, "Right Shift"},
    {kKeyLeftControl, "Left Ctrl"},
    {kKeyRightControl, "Right Ctrl"},
    {kKeyLeftAlt, "Left Alt"},
    {kKeyRightAlt, "Right Alt"},
    {kKeyTab, "Tab"},
    {kKeyEnter, "Enter"},
    {kKeyBackspace, "Backspace"},
    {kKeyInsert, "Insert"},
    {kKeyDelete, "Delete"},
    {kKeyPageUp, "Page Up"},
    {kKeyPageDown, "Page Down"},
    {kKeyHome, "Home"},
    {kKeyEnd, "End"},
    {kKeyPadDivide, "Pad /"},
    {kKeyPadMultiply, "Pad *"},
    {kKeyPadSubtract, "Pad -"},
    {kKeyPadAdd, "Pad +"},
    {kKeyPadDecimal, "Pad ."},
    {kKeyPadEqual, "Pad ="},
    {kKeyPadEnter, "Pad Enter"},
    {kKeyNumLock, "Num Lock"},
    {kKeyCapsLock, "Caps Lock"},
    {kKeyScrollLock, "Scroll Lock"},
    {kKeyPause, "Pause"},
    {kKeyLeftSuper, "Left Super"},
    {kKeyRightSuper, "Right Super"},
    {kKeyMenu, "Menu"},
    {kKeyPrintScreen, "Print Screen"},
};

bool ValidAction(int action) { return action >= 0 && action < kActionCount; }

}  // namespace

int ActionTextNumber(int action) { return ValidAction(action) ? TextFirstAction + action : 0; }

int ActionOfOptionKey(const std::string& key) {
    for (int action = 0; action < kActionCount; ++action) {
        if (key == kControlOptions[action].key) return action;
    }
    return kNoAction;
}

int32_t ActionCode(int action) {
    return ValidAction(action) ? static_cast<int32_t>(GameOptions.*kControlOptions[action].field) : kKeyUnknown;
}

int32_t DefaultActionCode(int action) {
    // A default-constructed Options carries the default bindings; it is built once, on the first
    // call.
    static const Options defaults{};
    return ValidAction(action) ? static_cast<int32_t>(defaults.*kControlOptions[action].field) : kKeyUnknown;
}

void BindAction(int action, int32_t code) {
    if (ValidAction(action)) GameOptions.*kControlOptions[action].field = code;
}

void ResetBindings() {
    for (int action = 0; action < kActionCount; ++action) BindAction(action, DefaultActionCode(action));
    // A pending wait is dropped too, so the next press cannot change a binding just reset.
    rebinding = kNoAction;
}

bool ActionConflicts(int action) {
    if (!ValidAction(action)) return false;
    for (int other = 0; other < kActionCount; ++other) {
        // Both actions of a pair report the conflict; it is only reported, as BindAction accepts a
        // code already in use.
        if (other != action && ActionCode(other) == ActionCode(action)) return true;
    }
    return false;
}

bool BoundToButtonAction(int32_t code) {
    return code == GameOptions.mainMouse || code == GameOptions.secondaryMouse || code == GameOptions.thirdMouse;
}

std::string ControlName(int32_t code) {
    for (const KeyName& entry : kKeyNames) {
        if (entry.code == code) return entry.name;
    }
    // Printable codes name themselves, so 87 gives "W". The ranges below count from their first
    // key: kKeyF1 + 10 gives "F11" and kKeyPad0 + 7 gives "Pad 7".
    if (code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
    if (code >= kKeyF1 && code < kKeyF1 + 25) return "F" + std::to_string(code - kKeyF1 + 1);
    if (code >= kKeyPad0 && code < kKeyPad0 + 10) return "Pad " + std::to_string(code - kKeyPad0);
    return "Key " + std::to_string(code);
}

int RebindingAction() { return rebinding; }

// An action outside the table cancels a wait already running.
void StartRebinding(int action) { rebinding = ValidAction(action) ? action : kNoAction; }

bool TakeRebindingPress(int32_t code) {
    if (rebinding == kNoAction) return false;
    // Escape leaves the old binding as it was, so it cannot be bound this way.
    if (code != kKeyEscape) BindAction(rebinding, code);
    rebinding = kNoAction;
    return true;
}
