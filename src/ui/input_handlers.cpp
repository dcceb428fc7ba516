#include "ui/input_handlers.h"

#include <cmath>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "input/ui_mode.h"
#include "render/frame.h"
#include "render/key_callbacks.h"
#include "render/renderer.h"
#include "ui/key_bindings.h"
#include "ui/key_commands.h"
#include "ui/menu_state.h"
#include "ui/menus_settings.h"
#include "ui/mouse_buttons.h"
#include "ui/text_entry_input.h"

namespace {

// The wheel reports fractions on some devices; whole notches are passed on.
double wheelFraction = 0;

// Typed text and the wheel change what a menu shows (a filter, a scrolled
// list) without moving the view.
void CharCallback(GLFWwindow*, unsigned int codepoint) {
    RequestRedraw();
    OnChar(static_cast<int>(codepoint), 1);
}

void CursorCallback(GLFWwindow*, double x, double y) { OnMousePos(static_cast<int>(x), static_cast<int>(y)); }

void ScrollCallback(GLFWwindow*, double, double yOffset) {
    RequestRedraw();
    wheelFraction += yOffset;
    const double whole = std::trunc(wheelFraction);
    wheelFraction -= whole;
    if (whole != 0) OnMouseWheel(static_cast<int>(whole));
}

// Keys and mouse buttons are codes of one table (a button's code is below
// any key's), so a press is resolved here once: a control waiting for its
// new binding takes it; the left button always clicks the menus, whatever
// else it is bound to; a code bound to placing, removing or picking runs
// that button action, key or button; anything else runs as a key.
void OnControl(int code, int action) {
    if (action == 1 && UiMode == UiMenu && TakeRebindingPress(code)) {
        BuildSettingsTab(ScreenControlsTab);
        return;
    }
    const bool menuClick = UiMode == UiMenu && code == 0;
    if (menuClick || BoundToButtonAction(code)) {
        RunButtonAction(code, action);
    } else {
        RunKeyAction(code, action);
    }
}

}  // namespace

void ResetInputState() {
    Input.placeRepeat = 0;
    Input.backspaceRepeat = 0;
    Input.cacheCooldown = 0;
    wheelFraction = 0;
    DebugBlocks = 0;
}

void RegisterInputHandlers() {
    ResetInputState();
    RegisterInputState();
    SetKeyHandler(OnKey);
    SetMouseButtonHandler(OnMouseButton);
    if (!Renderer.window) return;
    glfwSetCharCallback(Renderer.window, CharCallback);
    glfwSetCursorPosCallback(Renderer.window, CursorCallback);
    glfwSetScrollCallback(Renderer.window, ScrollCallback);
}

void OnKey(int key, int action) { OnControl(key, action); }

void OnMouseButton(int button, int action) { OnControl(button, action); }

void OnChar(int character, int action) {
    if (action == 1) TypeCharacter(character);
}
