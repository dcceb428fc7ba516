/*
 * Translates GLFW key codes into the game's own codes and remembers which keys and mouse buttons
 * are held. The record functions store into two arrays indexed by game code and by button number,
 * and the query functions read the same arrays, so a library code has to pass through GameKeyCode
 * before it is recorded or asked for.
 */
#include "input/key_codes.h"

#include <atomic>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace {

// Static storage starts at zero, so nothing is held at start-up. Relaxed order is enough because
// each entry stands alone and no other data is published through it.
std::atomic<uint8_t> keysHeld[kKeyTableSize];
std::atomic<uint8_t> buttonsHeld[kMouseButtonCount];

// Special keys whose game codes do not follow from a run of library codes.
struct KeyPair {
    int library;
    int game;
};
constexpr KeyPair kSpecialKeys[] = {
    {GLFW_KEY_ESCAPE, kKeyEscape},
    {GLFW_KEY_UP, kKeyUp},
    {GLFW_KEY_DOWN, kKeyDown},
    {GLFW_KEY_LEFT, kKeyLeft},
    {GLFW_KEY_RIGHT, kKeyRight},
    {GLFW_KEY_LEFT_SHIFT, kKeyLeftShift},
    {GLFW_KEY_RIGHT_SHIFT, kKeyRightShift},
    {GLFW_KEY_LEFT_CONTROL, kKeyLeftControl},
    {GLFW_KEY_RIGHT_CONTROL, kKeyRightControl},
    {GLFW_KEY_LEFT_ALT, kKeyLeftAlt},
    {GLFW_KEY_RIGHT_ALT, kKeyRightAlt},
    {GLFW_KEY_TAB, kKeyTab},
    {GLFW_KEY_ENTER, kKeyEnter},
    {GLFW_KEY_BACKSPACE, kKeyBackspace},
    {GLFW_KEY_INSERT, kKeyInsert},
    {GLFW_KEY_DELETE, kKeyDelete},
    {GLFW_KEY_PAGE_UP, kKeyPageUp},
    {GLFW_KEY_PAGE_DOWN, kKeyPageDown},
    {GLFW_KEY_HOME, kKeyHome},
    {GLFW_KEY_END, kKeyEnd},
    {GLFW_KEY_KP_DIVIDE, kKeyPadDivide},
    {GLFW_KEY_KP_MULTIPLY, kKeyPadMultiply},
    {GLFW_KEY_KP_SUBTRACT, kKeyPadSubtract},
    {GLFW_KEY_KP_ADD, kKeyPadAdd},
    {GLFW_KEY_KP_DECIMAL, kKeyPadDecimal},
    {GLFW_KEY_KP_EQUAL, kKeyPadEqual},
    {GLFW_KEY_KP_ENTER, kKeyPadEnter},
    {GLFW_KEY_NUM_LOCK, kKeyNumLock},
    {GLFW_KEY_CAPS_LOCK, kKeyCapsLock},
    {GLFW_KEY_SCROLL_LOCK, kKeyScrollLock},
    {GLFW_KEY_PAUSE, kKeyPause},
    {GLFW_KEY_LEFT_SUPER, kKeyLeftSuper},
    {GLFW_KEY_RIGHT_SUPER, kKeyRightSuper},
    {GLFW_KEY_MENU, kKeyMenu},
    {GLFW_KEY_PRINT_SCREEN, kKeyPrintScreen},
};

}  // namespace

int GameKeyCode(int libraryKey) {
    // Printable keys share their codes.
    if (libraryKey >= GLFW_KEY_SPACE && libraryKey <= GLFW_KEY_GRAVE_ACCENT) return libraryKey;
    // GLFW numbers its function keys without gaps, so an offset is enough: F3 is F1 + 2 and
    // becomes 258 + 2 = 260.
    if (libraryKey >= GLFW_KEY_F1 && libraryKey <= GLFW_KEY_F25) return kKeyF1 + (libraryKey - GLFW_KEY_F1);
    if (libraryKey >= GLFW_KEY_KP_0 && libraryKey <= GLFW_KEY_KP_9) {
        return kKeyPad0 + (libraryKey - GLFW_KEY_KP_0);
    }
    for (const KeyPair& pair : kSpecialKeys) {
        if (pair.library == libraryKey) return pair.game;
    }
    // This is -1, which RecordKey drops and KeyDown answers with false, so callers need no check
    // of their own.
    return kKeyUnknown;
}

// The range test has to come before the load, since kKeyUnknown would index in front of the array.
bool KeyDown(int key) { return key >= 0 && key < kKeyTableSize && keysHeld[key].load(std::memory_order_relaxed) != 0; }

bool MouseButtonDown(int button) {
    return button >= 0 && button < kMouseButtonCount && buttonsHeld[button].load(std::memory_order_relaxed) != 0;
}

// Code 1 asks for the right mouse button, 87 for the W key; a negative code goes to KeyDown and is
// not held.
bool ControlDown(int code) { return IsMouseControl(code) ? MouseButtonDown(code) : KeyDown(code); }

void RecordKey(int key, bool down) {
    if (key >= 0 && key < kKeyTableSize) keysHeld[key].store(down ? 1 : 0, std::memory_order_relaxed);
}

void RecordMouseButton(int button, bool down) {
    if (button >= 0 && button < kMouseButtonCount) {
        buttonsHeld[button].store(down ? 1 : 0, std::memory_order_relaxed);
    }
}

void ClearInputState() {
    for (auto& key : keysHeld) key.store(0, std::memory_order_relaxed);
    for (auto& button : buttonsHeld) button.store(0, std::memory_order_relaxed);
}
