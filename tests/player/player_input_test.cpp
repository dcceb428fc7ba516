#include "player/player_input.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "motion_fixture.h"

namespace {

using StopKeyTest = MotionTest;

// Stop beside a wall, fast relative to the moving ship: each axis is felt
// as an impact before the player takes the ship's velocity and holds on.
TEST_F(StopKeyTest, GrabsAWallAndFeelsTheImpact) {
    Wall(101, 100, 100);
    PlaceAt(100.5f, 100.5f, 100.5f);
    ship().Velocity[0] = 5;
    ship().Velocity[1] = 6;
    ship().Velocity[2] = 7;
    SetVelocity(20005, 6, -40000);
    DampeningMode = 2;
    RecordKey(GameOptions.keyStop, true);
    const std::string out = Printed([] { PlayerInputStep(); });
    EXPECT_EQ(player().velocity[0], 5);
    EXPECT_EQ(player().velocity[1], 6);
    EXPECT_EQ(player().velocity[2], 7);
    EXPECT_TRUE(player().suitFlags & AnchoredBit);
    EXPECT_EQ(DampeningMode, 0);
    // x (20000) and z (-40007) hurt; y matches the ship.
    EXPECT_EQ(out.find("Ouch! 6.122449 G Impact"), 0u) << out;
    EXPECT_NE(out.find("Ouch! 12.24"), std::string::npos) << out;

    // Held on: the step ends at once, whatever else is held.
    RecordKey(GameOptions.keyMoveForward, true);
    PlayerInputStep();
    EXPECT_EQ(player().velocity[2], 7);
    EXPECT_EQ(ThrustAccumulator[2], 0.0f);
}

struct BrakeCase {
    int32_t speed;
    uint8_t pushOff;
    uint8_t expectedMode;
    bool expectedFast;
};

// Stop in open space brakes with the jets, unless there is nothing to brake.
TEST_F(StopKeyTest, BrakesInOpenSpace) {
    const BrakeCase cases[] = {
        {0, 0, 0, false},  // at rest: nothing
        {500, 0, 2, false},
        {25000, 0, 2, true},
        {500, PushOffModeBit, 0, false},
    };
    for (const BrakeCase& c : cases) {
        FreshPlayer();
        PlaceAt(100.5f, 100.5f, 100.5f);
        player().speed = c.speed;
        player().modeFlags |= c.pushOff;
        DampeningMode = 0;
        RecordKey(GameOptions.keyStop, true);
        PlayerInputStep();
        EXPECT_EQ(DampeningMode, c.expectedMode) << c.speed;
        EXPECT_EQ((player().aimFlags[0] & FastBit) != 0, c.expectedFast) << c.speed;
        EXPECT_FALSE(player().suitFlags & AnchoredBit);
    }
}

struct PushOffCase {
    const char* what;
    std::vector<std::array<int, 3>> blocks;
    float expected;
};

// After letting go of a wall: a wall ahead gives a gentle push, blocks
// around the player a strong one, a crowded pocket almost none.
TEST_F(StopKeyTest, PushOffThrustFollowsTheWallsAround) {
    const PushOffCase cases[] = {
        {"nothing near", {}, 0.0f},
        {"wall 2 blocks ahead", {{100, 100, 102}}, PushOffWallAhead},
        {"one block beside", {{101, 100, 100}}, PushOffPerBlock},
        {"two blocks beside", {{101, 100, 100}, {99, 100, 100}}, 2 * PushOffPerBlock},
        {"pocket of five",
         {{101, 100, 100}, {99, 100, 100}, {100, 101, 100}, {100, 99, 100}, {100, 100, 99}},
         PushOffCrowded},
    };
    for (const PushOffCase& c : cases) {
        ASSERT_TRUE(StartShipList());
        for (const auto& b : c.blocks) Wall(b[0], b[1], b[2]);
        FreshPlayer();
        PlaceAt(100.5f, 100.5f, 100.5f);  // looking along -z: forward thrust is +z
        EXPECT_FLOAT_EQ(PushOffThrust(MoveForward, ship(), player()), c.expected) << c.what;
    }
}

TEST_F(StopKeyTest, PushingOffLetsGoOfTheWall) {
    Wall(101, 100, 100);
    PlaceAt(100.5f, 100.5f, 100.5f);
    player().suitFlags |= AnchoredBit;
    player().modeFlags |= PushOffModeBit;
    RecordKey(GameOptions.keyMoveLeft, true);  // left is +x, into the wall
    PlayerInputStep();
    EXPECT_FALSE(player().suitFlags & AnchoredBit);
    EXPECT_FLOAT_EQ(ThrustLevel, PushOffWallAhead);
    EXPECT_FLOAT_EQ(ThrustAccumulator[0], PushOffWallAhead);
    EXPECT_FALSE(player().modeFlags & MovingBit);
}

}  // namespace
