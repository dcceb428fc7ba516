/*
 * Connects the window's events to the game's handlers and refreshes the player's aim. Registration
 * first resets the shared deadlines, then passes keys and buttons through the key-state table and
 * hooks characters, pointer and wheel straight to the window. The aim works on copies of player
 * and ship and writes its result to GamePlayer.
 */
#include "ui/input_handlers.h"

#include <cmath>
#include <mutex>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/locks.h"
#include "input/key_codes.h"
#include "player/aim.h"
#include "player/player.h"
#include "render/key_callbacks.h"
#include "render/window.h"
#include "world/ship_list.h"

InputState Input;
Relaxed<uint8_t> DebugBlocks{0};

namespace {

// The wheel reports fractions on some devices; whole notches are passed on.
double wheelFraction = 0;

void CharCallback(GLFWwindow*, unsigned int codepoint) { OnChar(static_cast<int>(codepoint), 1); }

void CursorCallback(GLFWwindow*, double x, double y) { OnMousePos(static_cast<int>(x), static_cast<int>(y)); }

void ScrollCallback(GLFWwindow*, double, double yOffset) {
    wheelFraction += yOffset;
    // Truncation is toward zero, so both directions behave alike: three events of 0.4 add up to
    // 1.2, pass on one notch and keep 0.2 for the next event.
    const double whole = std::trunc(wheelFraction);
    wheelFraction -= whole;
    if (whole != 0) OnMouseWheel(static_cast<int>(whole));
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

bool RefreshAim() {
    // The main thread never waits: the voxel pass holds WorldLock, the
    // movement step MotionLock, and the aim is cast again next frame.
    std::unique_lock<std::mutex> world(WorldLock, std::try_to_lock);
    if (!world.owns_lock()) return false;
    std::unique_lock<std::mutex> motion(MotionLock, std::try_to_lock);
    if (!motion.owns_lock()) return false;
    const Player snapshot = GamePlayer;
    if (snapshot.shipIndex >= WorldShips.Count) return false;
    // With the ship record copied, WorldLock can go before the ray is cast. MotionLock stays held
    // to the end because UpdateAim writes to GamePlayer.
    const Ship ship = WorldShips.Ships[snapshot.shipIndex];
    world.unlock();
    UpdateAim(GamePlayer, snapshot, ship);
    return true;
}
