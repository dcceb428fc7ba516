// Removing a block with the mouse plays the sound group of its material, a
// fourth below the placement sound, on a real OpenAL device.
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "audio/sound_fixture.h"
#include "building/placement.h"
#include "defs/material.h"
#include "defs/options.h"
#include "input/ui_mode.h"
#include "player/player.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "ui/input_handlers.h"
#include "world/block_access.h"
#include "world/ship_list.h"

namespace {

using RemovalSound = SoundTest;

TEST_F(RemovalSound, RemovingABlockPlaysItsMaterialsGroupLower) {
    LoadRealContentOnce();
    const double hz = MixAlignedHz(16);
    WriteEffectFixtures({{"placemetal.ogg", {hz, 1.0}}});
    ASSERT_EQ(InitSound(), 1);
    ASSERT_TRUE(StartShipList());
    ASSERT_STREQ(MaterialRow(1).soundClass, "metal");
    ASSERT_EQ(PlaceBlock(WorldShips.Ships[0], MakeBlock(ComponentRowOf(2), 1), 5000, 5000, 5000), 1);
    InitPlayer(GamePlayer);
    GamePlayer.aimFlags[1] &= static_cast<uint8_t>(~AimInvalidBit);
    for (uint16_t& axis : GamePlayer.hitCell) axis = 5000;
    UiMode = UiPlay;

    const double clicked = MixedSeconds();
    OnMouseButton(GameOptions.secondaryMouse, 1);
    OnMouseButton(GameOptions.secondaryMouse, 0);
    EXPECT_FALSE(BlockExists(WorldShips.Ships[0], 5000, 5000, 5000));
    WaitUntilMixed(clicked + 1.2);
    const Recording recording = StopAndRecord();
    EXPECT_GT(recording.ToneAmplitude(hz * RemovePitch, clicked + 0.2, clicked + 0.8), 0.1);
    EXPECT_LT(recording.ToneAmplitude(hz, clicked + 0.2, clicked + 0.8), 0.05);
}

}  // namespace
