#include "render/key_callbacks.h"

#include <atomic>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "input/key_codes.h"
#include "render/frame.h"
#include "render/renderer.h"

namespace {

std::atomic<KeyHandler> keyHandler{nullptr};
std::atomic<MouseButtonHandler> buttonHandler{nullptr};

void KeyCallback(GLFWwindow*, int libraryKey, int, int action, int) {
    const int key = GameKeyCode(libraryKey);
    if (key == kKeyUnknown || action == GLFW_REPEAT) return;
    const bool down = action == GLFW_PRESS;
    RequestRedraw();
    RecordKey(key, down);
    // The handler is loaded once into a local, so a concurrent change to null can't fall between
    // test and call.
    if (KeyHandler handler = keyHandler.load()) handler(key, down ? 1 : 0);
}

void MouseButtonCallback(GLFWwindow*, int button, int action, int) {
    const bool down = action == GLFW_PRESS;
    RequestRedraw();
    RecordMouseButton(button, down);
    if (MouseButtonHandler handler = buttonHandler.load()) handler(button, down ? 1 : 0);
}

}  // namespace

void SetKeyHandler(KeyHandler handler) { keyHandler = handler; }

void SetMouseButtonHandler(MouseButtonHandler handler) { buttonHandler = handler; }

void RegisterInputState() {
    ClearInputState();
    if (!Renderer.window) return;
    glfwSetKeyCallback(Renderer.window, KeyCallback);
    glfwSetMouseButtonCallback(Renderer.window, MouseButtonCallback);
}
