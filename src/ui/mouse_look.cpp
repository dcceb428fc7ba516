// The pointer and the wheel: looking around in play, hovering in the menu,
// turning the build block and changing the reach.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "core/locks.h"
#include "core/platform.h"
#include "defs/language.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "player/player.h"
#include "render/renderer.h"
#include "ui/hud.h"
#include "ui/input_handlers.h"
#include "ui/menu_state.h"
#include "ui/menus_block.h"
#include "ui/widgets.h"

namespace {

// Steering look slows the view down, and Control keeps it level.
void ClampSteps(float& yawStep, float& pitchStep) {
    // The limits are in degrees per pointer event, since TurnView calls this once for each
    // movement, so a fast flick is cut rather than spread over later events.
    if (!DebugBlocks) {
        yawStep = std::clamp(yawStep, -6.5f, 6.5f);
        pitchStep = std::clamp(pitchStep, -5.0f, 5.0f);
    } else if (KeyDown(kKeyLeftControl)) {
        yawStep = std::clamp(yawStep, -0.21666665f, 0.21666665f);
        pitchStep = 0;
    } else {
        yawStep = std::clamp(yawStep, -0.65f, 0.65f);
        pitchStep = std::clamp(pitchStep, -0.45f, 0.45f);
    }
}

// Rotations run 0 to 3. Adding 4 before the remainder keeps it from going negative: 3 plus 1 gives
// 0, and 0 minus 1 gives 3, both with wrapped set.
uint8_t StepRotation(uint8_t rotation, int step, bool& wrapped) {
    const int turned = rotation + step;
    wrapped = turned < 0 || turned > 3;
    return static_cast<uint8_t>((turned + 4) % 4);
}

// Facings 1 to 6 form a ring: 6 steps up to 1, and 1 steps down to 6.
uint8_t StepFacing(uint8_t facing, int step) {
    const int turned = facing + step;
    if (turned > 6) return 1;
    if (turned < 1) return 6;
    return static_cast<uint8_t>(turned);
}

void TurnOneNotch(Block& block, int step) {
    bool wrapped = false;
    if (KeyDown(kKeyLeftControl)) {
        SetBlockRotation(block, StepRotation(BlockRotation(block), step, wrapped));
    } else if (KeyDown(kKeyLeftAlt)) {
        SetBlockFacing(block, StepFacing(BlockFacing(block), step));
    } else {
        // Rotation first, facing when it wraps: the 24 orientations in order.
        SetBlockRotation(block, StepRotation(BlockRotation(block), step, wrapped));
        // Rotation 3 with facing 2 steps up to rotation 0 with facing 3, and one step down undoes
        // exactly that.
        if (wrapped) SetBlockFacing(block, StepFacing(BlockFacing(block), step));
    }
}

}  // namespace

void TurnView(Player& player, int dx, int dy) {
    const float sensitivity = GameOptions.mouseSensitivity;
    float yawStep = sensitivity * static_cast<float>(static_cast<int16_t>(dx));
    float pitchStep = sensitivity * static_cast<float>(GameOptions.invertMouse ? dy : -dy);
    ClampSteps(yawStep, pitchStep);
    float yaw = player.yaw - yawStep;
    if (yaw < -180) yaw += 360;
    if (yaw > 180) yaw -= 360;
    SetViewAngles(player, std::clamp(player.pitch - pitchStep, -90.0f, 90.0f), yaw);
}

bool TurnBuildBlock(Player& player, int notches) {
    const int step = notches > 0 ? 1 : -1;
    bool reach = false;
    for (int i = 0; i < std::abs(notches); ++i) {
        if (BlockFacing(player.buildBlock) != FacingAutomatic) {
            TurnOneNotch(player.buildBlock, step);
        } else if ((player.aimFlags[0] & AimStateMask) != 3) {
            if (step > 0 && player.reach < 10) player.reach += 1;
            if (step < 0 && player.reach > 1) player.reach -= 1;
            reach = true;
        }
    }
    return reach;
}

void OnMousePos(int x, int y) {
    const int centreX = GameWindow.width / 2;
    const int centreY = GameWindow.height / 2;
    if (UiMode == UiMenu) {
        // Widgets are drawn (and hit) in framebuffer pixels.
        const float pixels = GameWindow.pixelsPerUnit;
        PointerX = static_cast<int16_t>(static_cast<float>(centreX - x) * pixels);
        PointerY = static_cast<int16_t>(static_cast<float>(centreY - y) * pixels);
        UpdateHover();
        return;
    }
    if (UiMode != UiPlay) return;
    // The render step puts the pointer back to the centre every frame.
    if (x == centreX && y == centreY) return;
    std::lock_guard<std::mutex> hold(MotionLock);
    TurnView(GamePlayer, static_cast<int16_t>(x - centreX), static_cast<int16_t>(y - centreY));
}

void OnMouseWheel(int notches) {
    if (UiMode == UiMenu) {
        if (!MenuShowsBlockPage()) return;
        for (int i = 0; i < std::abs(notches); ++i) ScrollBlockList(notches > 0 ? ScrollUp : ScrollDown);
        return;
    }
    if (UiMode != UiPlay) return;
    std::unique_lock<std::mutex> hold(MotionLock);
    if (!TurnBuildBlock(GamePlayer, notches)) return;
    const int reach = static_cast<int>(GamePlayer.reach);
    hold.unlock();
    // At its limit the aim marker simply vanishes beyond reach: the number says why.
    ShowHudNote(FillText(InterfaceTextOr(TextReach, "Reach {1}"), std::to_string(reach)), PlatformSeconds());
}
