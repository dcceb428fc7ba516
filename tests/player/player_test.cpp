#include "player/player.h"

#include <cstring>

#include <gtest/gtest.h>

#include "defs/options.h"
#include "player/dampening.h"

namespace {

// Start values over a record full of ones show which bits InitPlayer keeps.
TEST(Player, StartValuesKeepOnlyTheBitsTheyShould) {
    Player player;
    std::memset(&player, 0xff, sizeof(player));
    // All-ones bytes read as NaN in a float, so the position gets real numbers before InitPlayer
    // runs.
    player.shipPos[0] = player.shipPos[1] = player.shipPos[2] = 0.0f;
    InitPlayer(player);
    EXPECT_EQ(player.unusedStart[0], 0);
    EXPECT_EQ(player.unusedStart[1], 0);
    EXPECT_EQ(player.unusedStart[2], 0x80);
    EXPECT_EQ(player.modeFlags, 0xe0);         // tool mode 0, bits 5-7 kept
    EXPECT_EQ(player.suitFlags, 0xeb);         // sealed; bits 2 and 4 cleared
    EXPECT_EQ(player.buildBlock.Flags, 0xfe);  // state 2, other bits kept
    EXPECT_EQ(player.buildBlock.Material, 1);
    EXPECT_EQ(player.buildBlock.Component, 2);
    EXPECT_EQ(player.aimFlags[0], 1);
    EXPECT_EQ(player.aimFlags[1], 0xd5);      // bits 0 and 4 set, 1, 3 and 5 cleared
    // 0xe6 is 111 001 10 in binary: the low two bits hold state 2, the next three facing 1, and
    // the top three are still the ones from the fill.
    EXPECT_EQ(player.aimMarker.Flags, 0xe6);  // state 2, facing 1, bits 5-7 kept
    EXPECT_EQ(player.aimMarker.Component, 1);
    EXPECT_EQ(player.aimedBlock.Flags, 0xe6);
    EXPECT_EQ(player.aimedBlock.Material, 1);
    EXPECT_EQ(player.aimedBlock.Component, 1);
    EXPECT_EQ(player.reach, 10.0f);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(player.aimCell[axis], 0);
        EXPECT_EQ(player.placeCell[axis], 0);
        EXPECT_EQ(player.hitCell[axis], 0);
        EXPECT_EQ(player.areaCorner[axis], 0);
        EXPECT_EQ(player.velocity[axis], 0);
    }
    EXPECT_EQ(player.speed, 0);
    EXPECT_EQ(player.thrustReserve, 30000);
    EXPECT_EQ(player.boostReserve, 32000);
    EXPECT_EQ(player.toolPower, 2000);
    EXPECT_EQ(player.shipIndex, 0);
    EXPECT_EQ(player.unused200, 200);
    EXPECT_EQ(player.unusedOne, 1);
    EXPECT_EQ(player.unused1200, 1200);
    // NaN spreads through a sum and never equals 0, so one angle left at its fill pattern fails
    // the whole check.
    EXPECT_EQ(player.pitch + player.yaw + player.roll, 0.0f);
    EXPECT_EQ(player.sinPitch + player.sinYaw + player.sinRoll, 0.0f);
    EXPECT_EQ(player.cosPitch * player.cosYaw * player.cosRoll, 1.0f);
}

struct DampingCase {
    uint8_t modeFlags;
    bool playMode;
    float dampening;
    uint16_t boostReserve;
    int32_t speed;
    uint8_t fastBefore;
    uint8_t expectedMode;
    uint8_t expectedFast;
};

TEST(Player, DampeningModeFollowsTheMovingBit) {
    const uint8_t untouched = 0;
    const DampingCase cases[] = {
        {0, true, 1.0f, 32000, 100, FastBit, 1, 0},            // drifting: dampen, no longer fast
        {0, true, 1.0f, 32000, 30000, FastBit, 1, FastBit},    // still fast
        {0, false, 1.0f, 32000, 100, 0, 1, 0},                 // in the menu too
        {0, true, 0.0f, 32000, 100, 0, untouched, 0},          // dampening switched off
        {0, true, 1.0f, 1, 100, 0, untouched, 0},              // no boost left
        {0, true, 1.0f, 32000, 0, 0, untouched, 0},            // at rest
        {MovingBit, true, 1.0f, 32000, 25001, 0, 0, FastBit},  // driven: no dampening
        {MovingBit, true, 1.0f, 32000, 25000, FastBit, 0, 0},
        {MovingBit, false, 1.0f, 32000, 30000, 0, untouched, 0},  // menu: untouched
    };
    for (const DampingCase& c : cases) {
        ResetOptions();
        GameOptions.inertialDampening = c.dampening;
        Player player{};
        InitPlayer(player);
        player.modeFlags = c.modeFlags;
        player.boostReserve = c.boostReserve;
        player.speed = c.speed;
        player.aimFlags[0] = c.fastBefore;
        DampeningMode = untouched;
        KeepDampeningMode(player, c.playMode);
        EXPECT_EQ(DampeningMode, c.expectedMode) << int(c.modeFlags) << " " << c.speed;
        EXPECT_EQ(player.aimFlags[0] & FastBit, c.expectedFast) << int(c.modeFlags) << " " << c.speed;
    }
    // Drifting while Space brakes keeps the brake, the harder of the two.
    Player player{};
    InitPlayer(player);
    player.speed = 5000;
    DampeningMode = 2;
    KeepDampeningMode(player, true);
    EXPECT_EQ(DampeningMode, 2);
}

}  // namespace
