#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "building/clipboard.h"
#include "building/tool_keys.h"
#include "core/free_voxels.h"
#include "core/scheduler.h"
#include "defs/material.h"
#include "io/ship_file.h"
#include "player/collision.h"
#include "support/log_capture.h"
#include "ui/input_fixture.h"
#include "world/block_access.h"

namespace {

using KeyCommands = InputTest;

TEST_F(KeyCommands, FunctionKeysToggleTheirSwitches) {
    // Collision starts switched on, so the first tap turns it off.
    Tap(kKeyF10);
    EXPECT_EQ(DebugCollision, 0);
    Tap(kKeyF10);
    EXPECT_EQ(DebugCollision, 1);

    Tap(kKeyF2);
    EXPECT_EQ(DebugOverlay, 1);
    EXPECT_EQ(StepProfiling, 1);
    Tap(kKeyF2);
    EXPECT_EQ(DebugOverlay, 0);
    EXPECT_EQ(StepProfiling, 0);

    // Steering look hides the HUD and marks the player.
    Tap(kKeyF3);
    EXPECT_EQ(DebugBlocks, 1);
    EXPECT_EQ(DebugHud, 0);
    EXPECT_TRUE(GamePlayer.aimFlags[0] & SteeringLookBit);
    Tap(kKeyF3);
    EXPECT_EQ(DebugBlocks, 0);
    EXPECT_EQ(DebugHud, 1);
    EXPECT_FALSE(GamePlayer.aimFlags[0] & SteeringLookBit);
}

TEST_F(KeyCommands, QuitCombinations) {
    Tap(kKeyF4);
    EXPECT_EQ(QuitFlag, 0);
    // The key stays down in the table for the rest of the test, so the F4 tap finds it as a
    // modifier.
    Hold(kKeyRightAlt);
    Tap(kKeyF4);
    EXPECT_EQ(QuitFlag, 1);
}

TEST_F(KeyCommands, ShiftControlQQuitsAndStillOpensTheMenu) {
    UiToggleAllowed = 1;
    Hold(kKeyLeftShift);
    Hold(kKeyLeftControl);
    // One press does both: the quit combination does not keep Q from opening the menu as well.
    Tap('Q');
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(UiMode, UiMenu);
}

TEST_F(KeyCommands, EscapeOpensTheMenuAndSavesTheShip) {
    UiToggleAllowed = 1;
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, 1);
    block.Material = 1;
    block.Component = ComponentRowOf(2);
    ASSERT_EQ(PlaceBlock(WorldShips.Ships[0], block, 5000, 5000, 5000), 1);
    Tap(kKeyEscape);
    EXPECT_EQ(UiMode, UiMenu);
    EXPECT_FALSE(dir.ReadFile("saves/Default.sts").empty());

    // Closing the menu saves nothing new.
    std::remove("saves/Default.sts");
    Tap(kKeyEscape);
    EXPECT_EQ(UiMode, UiPlay);
    // The file was removed before the second Escape, so an empty read shows that closing did not
    // write it again.
    EXPECT_TRUE(dir.ReadFile("saves/Default.sts").empty());
}

TEST_F(KeyCommands, MovementKeysDriveThePlayerOutsideTheMenu) {
    OnKey('W', 1);
    EXPECT_TRUE(GamePlayer.modeFlags & MovingBit);
    // Set by hand so that the release has both bits to clear.
    GamePlayer.modeFlags |= PushOffModeBit;
    OnKey('W', 0);
    EXPECT_FALSE(GamePlayer.modeFlags & (MovingBit | PushOffModeBit));

    // While the stop key is held, a movement key must not start the player moving.
    Hold(' ');
    OnKey('D', 1);
    EXPECT_FALSE(GamePlayer.modeFlags & MovingBit);
    // Only the table is changed here. Sending the release to the handler would also run what
    // letting go of stop does.
    RecordKey(' ', false);

    UiMode = UiMenu;
    OnKey('A', 1);
    EXPECT_FALSE(GamePlayer.modeFlags & MovingBit);
}

TEST_F(KeyCommands, LettingGoOfStopPushesOffTheWall) {
    GamePlayer.suitFlags |= AnchoredBit;
    DampeningMode = 2;
    // S is held when stop is released, which gives the push its direction key. The release must
    // free the anchor, start the push and set dampening from 2 to 0.
    Hold('S');
    OnKey(' ', 0);
    EXPECT_FALSE(GamePlayer.suitFlags & AnchoredBit);
    EXPECT_TRUE(GamePlayer.modeFlags & PushOffModeBit);
    EXPECT_EQ(DampeningMode, 0);
}

TEST_F(KeyCommands, TheCacheRebuildWaitsForItsCooldown) {
    Tap(kKeyF12);
    // This second tap falls within the cooldown started by the first, so only one rebuild is
    // logged.
    Tap(kKeyF12);
    int rebuilds = 0;
    for (const std::string& line : ErrorLogLines()) {
        if (line.find("Emptying Lighting and Graphics Cache") != std::string::npos) ++rebuilds;
    }
    EXPECT_EQ(rebuilds, 1);
    EXPECT_GT(Input.cacheCooldown, 0);
    Hold(kKeyLeftControl);
    // Cleared by hand instead of waiting, so that the next press is accepted at once.
    Input.cacheCooldown = 0;
    Tap(kKeyF12);
    EXPECT_TRUE(ErrorLogContains("info: Emptying Lighting and Graphics Cache, then regnerating it ALL. \n"));
}

TEST_F(KeyCommands, ScruffinessStaysWithinItsRange) {
    Ship& ship = WorldShips.Ships[0];
    ship.ComScruffiness = 0.12f;
    ship.MatScruffiness = 0.5f;
    Tap(kKeyF7);
    // Each press moves the values by 0.05. A step that would leave the range is skipped, not cut
    // to the limit: 0.07 stays instead of going to 0.02, and 0.96 stays instead of going to 1.01.
    EXPECT_NEAR(ship.ComScruffiness, 0.07f, 1e-6);
    EXPECT_NEAR(ship.MatScruffiness, 0.45f, 1e-6);
    Tap(kKeyF7);
    EXPECT_NEAR(ship.ComScruffiness, 0.07f, 1e-6);
    ship.MatScruffiness = 0.96f;
    Tap(kKeyF8);
    EXPECT_NEAR(ship.MatScruffiness, 0.96f, 1e-6);
}

TEST_F(KeyCommands, TheTestExplosionThrowsTheBlocksColour) {
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, 1);
    block.Material = 1;
    block.Component = ComponentRowOf(2);
    ASSERT_EQ(PlaceBlock(WorldShips.Ships[0], block, 5000, 5000, 5000), 1);
    // The explosion acts on the aimed cell, so the aim is set to the block just placed.
    for (uint16_t& c : GamePlayer.hitCell) c = 5000;
    InitFreeVoxels();
    GameOptions.explosionScale = 1.0f;
    Hold(kKeyLeftControl);
    Tap(kKeyF2);
    EXPECT_FALSE(BlockExists(WorldShips.Ships[0], 5000, 5000, 5000));
    // Held to the end of the test, so the voxels cannot change under the loop by code that takes
    // the same lock.
    std::lock_guard<std::mutex> hold(FreeVoxelLock);
    ASSERT_EQ(FreeVoxels.count, 300u);
    const MaterialDef& material = MaterialRow(1);
    for (uint32_t i = 0; i < FreeVoxels.count; ++i) {
        const FreeVoxel& voxel = FreeVoxels.voxels[i];
        // Each voxel must start within two units of the cell's corner on every axis, from 5000 to
        // 5002.
        for (float offset : {voxel.x - 5000, voxel.y - 5000, voxel.z - 5000}) {
            EXPECT_GE(offset, 0);
            EXPECT_LE(offset, 2.0f);
        }
        // The sum of the three absolute speeds is fixed, not the length of the vector: 0.3, 0.2
        // and 0.15 would fit.
        EXPECT_NEAR(std::fabs(voxel.vx) + std::fabs(voxel.vy) + std::fabs(voxel.vz), 0.65f, 0.01f);
        EXPECT_LE(voxel.red, material.red);
        EXPECT_EQ(voxel.life, GameOptions.explosionFade);
    }
}

// The flashlight is a saved setting: its key changes the option and writes
// the file at once, so the next start has it as the player left it.
TEST_F(KeyCommands, TheFlashlightKeySavesTheFlashlight) {
    dir.WriteFile("config/text/.keep", "");
    GameOptions.flashlight = 0;
    Tap(GameOptions.keyFlashlight);
    EXPECT_EQ(GameOptions.flashlight, 1);
    EXPECT_NE(dir.ReadFile("config/text/options").find("\nFlashlight 1\n"), std::string::npos);
    Tap(GameOptions.keyFlashlight);
    EXPECT_EQ(GameOptions.flashlight, 0);
    EXPECT_NE(dir.ReadFile("config/text/options").find("\nFlashlight 0\n"), std::string::npos);
}

// Ctrl+B answers on screen, with an empty clipboard too.
TEST_F(KeyCommands, SavingABlueprintSaysSoOnScreen) {
    ResetPasteTool();
    Hold(kKeyLeftControl);
    Tap(kKeySaveBlueprint);
    EXPECT_EQ(Hud.note, "Nothing to save: select a box and copy it first");

    SetClipboard(Clipboard{{{0, 0, 0, CellState{BlockWhole, 1, 2}}}, {1, 1, 1}});
    Tap(kKeySaveBlueprint);
    EXPECT_EQ(Hud.note, "Blueprint saved: Blueprint 1");
    EXPECT_FALSE(dir.ReadFile("blueprints/Blueprint 1.sts").empty());
    ResetPasteTool();
}

}  // namespace
