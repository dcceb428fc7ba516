#include <cmath>

#include "render/renderer.h"
#include "ui/input_fixture.h"
#include "ui/widgets.h"

namespace {

using MouseLook = InputTest;

TEST_F(MouseLook, TurnStepsAreClampedByTheLookMode) {
    struct Case {
        const char* name;
        bool steering;
        bool control;
        int dx, dy;
        float yaw, pitch;
    };
    const Case cases[] = {
        {"normal", false, false, 100, 0, -6.5f, 0},
        {"steering look", true, false, 100, 0, -0.65f, 0},
        {"steering look with Control", true, true, 100, 0, -0.21666665f, 0},
        {"small move", false, false, -20, 0, 2.0f, 0},
        // InvertMouse is on by default: moving down looks down.
        {"pitch, inverted", false, false, 0, 30, 0, -3.0f},
        {"pitch clamped", false, false, 0, 100, 0, -5.0f},
        {"pitch under steering look", true, false, 0, 30, 0, -0.45f},
        {"no pitch with Control", true, true, 0, 30, 0, 0},
    };
    // At 0.1 a step of 100 pixels asks for 10 degrees and is cut to 6.5 in yaw or 5 in pitch,
    // while -20 pixels gives 2 uncut. The steering yaw is a tenth of 6.5, and Control leaves a
    // third of that.
    GameOptions.mouseSensitivity = 0.1f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Angles start from zero again, so each expectation is one step and not a sum.
        InitPlayer(GamePlayer);
        DebugBlocks = c.steering ? 1 : 0;
        // Recording false releases Control, so it can't stay held from the case before.
        RecordKey(kKeyLeftControl, c.control);
        TurnView(GamePlayer, c.dx, c.dy);
        EXPECT_FLOAT_EQ(GamePlayer.yaw, c.yaw);
        EXPECT_FLOAT_EQ(GamePlayer.pitch, c.pitch);
    }
}

TEST_F(MouseLook, PitchStopsAtTheVerticalAndYawWraps) {
    GameOptions.mouseSensitivity = 0.1f;
    GameOptions.invertMouse = 0;
    // Forty steps of 5 degrees would make 200, far past the stop at 90.
    for (int i = 0; i < 40; ++i) TurnView(GamePlayer, 0, 100);
    EXPECT_FLOAT_EQ(GamePlayer.pitch, 90.0f);
    EXPECT_NEAR(GamePlayer.sinPitch, 1.0f, 1e-6);
    EXPECT_NEAR(GamePlayer.cosPitch, 0.0f, 1e-6);

    GamePlayer.yaw = 179;
    // Moving left adds 3 degrees: 179 becomes 182, which wraps to -178. The sine and cosine must
    // belong to the wrapped angle.
    TurnView(GamePlayer, -30, 0);
    EXPECT_FLOAT_EQ(GamePlayer.yaw, -178.0f);
    EXPECT_NEAR(GamePlayer.sinYaw, std::sin(-178.0f * 0.017453292f), 1e-6);
    EXPECT_NEAR(GamePlayer.cosYaw, std::cos(-178.0f * 0.017453292f), 1e-6);
    EXPECT_FLOAT_EQ(GamePlayer.sinRoll, 0.0f);
    EXPECT_FLOAT_EQ(GamePlayer.cosRoll, 1.0f);

    GamePlayer.yaw = -179;
    // The mirrored case: -179 less 3 is -182, which wraps to 178.
    TurnView(GamePlayer, 30, 0);
    EXPECT_FLOAT_EQ(GamePlayer.yaw, 178.0f);
}

TEST_F(MouseLook, ThePointerTurnsTheViewOnlyAwayFromTheCentre) {
    // The window's size, as its resize handler keeps it.
    GameWindow.width = 800;
    GameWindow.height = 600;
    OnMousePos(400, 300);
    EXPECT_FLOAT_EQ(GamePlayer.yaw, 0);
    OnMousePos(410, 300);
    EXPECT_FLOAT_EQ(GamePlayer.yaw, -10 * GameOptions.mouseSensitivity);

    // In the menu the pointer is kept from the centre, x left and y up.
    UiMode = UiMenu;
    OnMousePos(100, 500);
    EXPECT_EQ(PointerX, 300);
    EXPECT_EQ(PointerY, -200);
    EXPECT_FLOAT_EQ(GamePlayer.yaw, -10 * GameOptions.mouseSensitivity);
    ResetWindowMetrics();
}

TEST_F(MouseLook, TheWheelTurnsAnExplicitFacing) {
    struct Case {
        const char* name;
        int modifier;  // 0 none
        uint8_t facing, rotation;
        int notches;
        uint8_t expectFacing, expectRotation;
    };
    // Facings 1 to 6 with rotations 0 to 3 form one cycle of 24. Two notches from facing 3,
    // rotation 2 pass (3, 3) and end at (4, 0). Control turns the rotation without carrying into
    // the facing, and Alt does the reverse.
    const Case cases[] = {
        {"rotation wraps into the next facing", 0, 6, 3, 1, 1, 0},
        {"rotation only", 0, 2, 1, 1, 2, 2},
        {"down wraps back", 0, 1, 0, -1, 6, 3},
        {"Control turns the rotation", kKeyLeftControl, 6, 3, 1, 6, 0},
        {"Control down", kKeyLeftControl, 4, 0, -1, 4, 3},
        {"Alt steps the facing", kKeyLeftAlt, 6, 2, 1, 1, 2},
        {"Alt down", kKeyLeftAlt, 1, 2, -1, 6, 2},
        {"two notches", 0, 3, 2, 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the modifier recorded for the case before.
        ClearInputState();
        if (c.modifier) RecordKey(c.modifier, true);
        SetBlockFacing(GamePlayer.buildBlock, c.facing);
        SetBlockRotation(GamePlayer.buildBlock, c.rotation);
        OnMouseWheel(c.notches);
        EXPECT_EQ(BlockFacing(GamePlayer.buildBlock), c.expectFacing);
        EXPECT_EQ(BlockRotation(GamePlayer.buildBlock), c.expectRotation);
    }
}

TEST_F(MouseLook, TheWheelChangesTheReachUnderAutomaticFacing) {
    SetBlockFacing(GamePlayer.buildBlock, 0);
    GamePlayer.reach = 10;
    OnMouseWheel(3);
    EXPECT_FLOAT_EQ(GamePlayer.reach, 10);
    EXPECT_EQ(Hud.note, "Reach 10");  // at the limit too: the marker alone just vanishes
    OnMouseWheel(-4);
    EXPECT_FLOAT_EQ(GamePlayer.reach, 6);
    EXPECT_EQ(Hud.note, "Reach 6");
    OnMouseWheel(-9);
    EXPECT_FLOAT_EQ(GamePlayer.reach, 1);
    GamePlayer.aimFlags[0] = static_cast<uint8_t>((GamePlayer.aimFlags[0] & ~AimStateMask) | 3);
    OnMouseWheel(2);
    EXPECT_FLOAT_EQ(GamePlayer.reach, 1);
}

}  // namespace
