#include "player/collision.h"

#include <cstdio>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "core/free_voxels.h"
#include "motion_fixture.h"
#include "player/movement_step.h"
#include "support/log_capture.h"
#include "support/stdout_capture.h"
#include "world/ray.h"

namespace {

// A wall: the block at x = 101; the player drifts towards it along +x, which
// takes a negative velocity (the player moves against its velocity).
class CollisionTest : public MotionTest {
protected:
    void SetUp() override {
        MotionTest::SetUp();
        InitFreeVoxels();
        Wall(101, 100, 100);
    }
    bool Inside() { return PointSolid(ship(), player().shipPos[0], player().shipPos[1], player().shipPos[2]) != 0; }
};

struct WallCase {
    float startX;
    int32_t velocityX;
    int32_t expectedVelocityX;  // relative to the ship, after the step
    float expectedX;
};

// Touching the wall the player stops without a bounce; further off the
// sweep finds the wall, and the player bounces back with a share of its
// speed that shrinks as the speed grows, its eye stopped the body's margin
// before the wall.
TEST_F(CollisionTest, WallsStopOrBounceThePlayer) {
    const float resting = 101.0f - BodyMargin;
    const WallCase cases[] = {
        {100.74f, -5000, 0, 100.74f},    // touching: stopped
        {100.74f, -90, 0, 100.74f},      // a slow touch too
        {100.6f, -2000, 200, resting},   // k = 0.1
        {100.5f, -5000, 250, resting},   // k = 0.05
        {100.74f, 5000, 5000, 100.24f},  // away from the wall: free
    };
    for (const WallCase& c : cases) {
        ship().Velocity[0] = 300;
        PlaceAt(c.startX, 100.5f, 100.5f);
        SetVelocity(c.velocityX + 300, 0, 0);
        RunCollisionPass();
        EXPECT_EQ(player().velocity[0] - 300, c.expectedVelocityX) << c.startX << " " << c.velocityX;
        EXPECT_NEAR(player().shipPos[0], c.expectedX, 1.0f / 64.0f) << c.startX << " " << c.velocityX;
        EXPECT_FALSE(Inside());
        EXPECT_EQ(player().speed, std::abs(player().velocity[0]));
    }
}

struct FlightCase {
    int32_t speed;  // towards the wall, along +x
    int blocks;     // wall thickness in blocks; 0: one sub-voxel
};

// No speed carries the player through a wall or leaves it inside one: the
// player flies at the wall from two blocks off and is stopped in front of
// it, its eye the body's margin away. 10500 (just over a block a tick) used to pass a one-block
// wall; 1000000 is a hundred blocks a tick.
TEST_F(MotionTest, NoSpeedPassesThroughOrEndsInsideAWall) {
    const int32_t speeds[] = {90, 2000, 5100, 10500, 10600, 16000, 31999, 100000, 1000000};
    std::vector<FlightCase> cases;
    for (int32_t speed : speeds)
        for (int blocks : {0, 1, 2}) cases.push_back({speed, blocks});
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", wall " << c.blocks);
        ASSERT_TRUE(StartShipList());
        FreshPlayer();
        PlayerStuck = 0;
        Ship& ship = WorldShips.Ships[0];
        // The one-voxel block shows only sub-voxel (3, 1, 2) of its cell.
        float lane[2] = {100.5f, 100.5f}, front = 101.0f;
        if (c.blocks == 0) {
            ASSERT_EQ(PlaceBlock(ship, MakeBlock(kOneVoxel), 101, 100, 100), 1);
            lane[0] = 100.0f + 1.5f / 16.0f;
            lane[1] = 100.0f + 2.5f / 16.0f;
            front = 101.0f + 3.0f / 16.0f;
        }
        for (int i = 0; i < c.blocks; ++i) ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 101 + i, 100, 100), 1);
        GamePlayer.shipPos[0] = 99.5f;
        GamePlayer.shipPos[1] = lane[0];
        GamePlayer.shipPos[2] = lane[1];
        GamePlayer.velocity[0] = -c.speed;
        StdoutCapture impactLines;
        for (int tick = 0; tick < 400 && GamePlayer.velocity[0] < 0; ++tick) {
            RunCollisionPass();
            const float* p = GamePlayer.shipPos;
            ASSERT_EQ(PointSolid(ship, p[0], p[1], p[2]), 0) << "tick " << tick;
            ASSERT_LT(p[0], front - BodyMargin) << "tick " << tick;
        }
        impactLines.Take();
        EXPECT_GE(GamePlayer.velocity[0], 0) << "stopped or bounced back";
        EXPECT_GT(GamePlayer.shipPos[0], front - BodyMargin - 0.1f) << "stopped at the wall";
        EXPECT_EQ(GamePlayer.shipPos[1], lane[0]);
    }
}

// Moving slowly along a wall, with the wall on either side, the player
// neither bounces nor stops: only a wall ahead counts.
TEST_F(CollisionTest, AWallAlongsideIsPassedTheSameOnEitherSide) {
    Wall(99, 100, 101);   // on the -x side of cell (100, 100, 101)
    Wall(101, 100, 101);  // on its +x side
    for (float x : {100.1f, 100.9f}) {
        SCOPED_TRACE(x);
        PlaceAt(x, 100.5f, 101.2f);
        SetVelocity(0, 0, -90);
        for (int tick = 0; tick < 5; ++tick) RunCollisionPass();
        EXPECT_EQ(player().velocity[2], -90);
        EXPECT_NEAR(player().shipPos[2], 101.2f + 5 * 0.009f, 1e-4);
        EXPECT_FLOAT_EQ(player().shipPos[0], x);
    }
}

// Thrusting mostly into the wall at x = 101, the player is held where it
// touches; a glancing thrust, mostly along the wall, slides on along it.
TEST_F(CollisionTest, AThrustIntoAWallHoldsAndAGlancingOneSlides) {
    const struct {
        int32_t intoWall, along;
        bool held;
    } cases[] = {{-300, 200, true}, {-300, -300, true}, {-100, 300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.along);
        PlaceAt(100.74f, 100.5f, 100.5f);
        SetVelocity(c.intoWall, 0, c.along);
        player().modeFlags |= MovingBit;
        RunCollisionPass();
        EXPECT_EQ(player().velocity[0], 0);
        EXPECT_EQ(player().velocity[2], c.held ? 0 : c.along);
        EXPECT_NEAR(player().shipPos[2], c.held ? 100.5f : 100.5f - c.along * 0.0001f, 1e-4f);
        // The move the HUD's speed is read from is the one made.
        EXPECT_NEAR(player().shipMove[0], player().shipPos[0] - 100.74f, 1e-5f);
        EXPECT_FLOAT_EQ(player().shipMove[2], c.held ? 0.0f : -c.along * 0.0001f);
    }
}

TEST_F(CollisionTest, AHardContactIsFeltAsAnImpact) {
    PlaceAt(100.95f, 100.5f, 100.5f);
    SetVelocity(-30000, 0, 0);
    const std::string out = Printed([] { RunCollisionPass(); });
    EXPECT_EQ(out.rfind("Ouch! 9.183673 G Impact for ", 0), 0u) << out;
    EXPECT_EQ(player().velocity[0], 0);
}

TEST_F(CollisionTest, AtRestOnlyThePositionsAreRefreshed) {
    PlaceAt(100.5f, 100.25f, 100.75f);
    player().speed = 77;
    RunCollisionPass();
    EXPECT_EQ(player().shipPos[0], 100.5f);
    EXPECT_EQ(player().solarPos[0], ship().SolarLoc[0] + 1005000);
    EXPECT_EQ(player().solarPos[1], ship().SolarLoc[1] + 1002500);
    EXPECT_EQ(player().solarPos[2], ship().SolarLoc[2] + 1007500);
    EXPECT_EQ(player().speed, 0);
}

TEST_F(CollisionTest, APlayerInsideRockIsPushedOutFasterEachTick) {
    PlaceAt(101.5f, 100.5f, 100.5f);
    SetVelocity(0, 50, -3000);
    RunCollisionPass();
    EXPECT_EQ(PlayerStuck, 1);
    EXPECT_EQ(player().velocity[0], -100);
    EXPECT_EQ(player().velocity[1], -100);
    EXPECT_EQ(player().velocity[2], 3000);
    PlaceAt(101.5f, 100.5f, 100.5f);
    RunCollisionPass();
    EXPECT_EQ(player().velocity[0], -110);
    EXPECT_EQ(player().velocity[1], -110);
    EXPECT_EQ(player().velocity[2], 3300);
    // Out of the rock the flag clears.
    PlaceAt(100.5f, 100.5f, 100.5f);
    SetVelocity(0, 0, 0);
    RunCollisionPass();
    EXPECT_EQ(PlayerStuck, 0);
}

TEST_F(CollisionTest, WithTheSwitchOffThePlayerPassesThroughWalls) {
    DebugCollision = 0;
    PlaceAt(100.95f, 100.5f, 100.5f);
    SetVelocity(-5000, 0, 0);
    RunCollisionPass();
    EXPECT_FLOAT_EQ(player().shipPos[0], 101.45f);
    EXPECT_EQ(player().velocity[0], -5000);
}

// Beyond the ship's span (or next to its edge, holding Stop) every probe
// looks into open space: empty, and no line for it.
TEST_F(MotionTest, ProbesBeyondTheSpanAreEmptyAndSilent) {
    Wall(0, 5, 5);
    const float places[][3] = {{-3.5f, 5.5f, 5.5f}, {0.5f, -0.5f, 5.5f}, {10003.0f, 9999.5f, 5.5f}};
    for (const auto& place : places) {
        PlaceAt(place[0], place[1], place[2]);
        SetVelocity(-2000, 3000, 0);
        RecordKey(GameOptions.keyStop, true);
        Printed([] {
            for (int tick = 0; tick < 10; ++tick) {
                RunMovementStep();
                RunCollisionPass();
            }
        });
        RecordKey(GameOptions.keyStop, false);
    }
    EXPECT_FALSE(ErrorLogContains("outside bounds")) << ReadErrorLog();
}

TEST_F(CollisionTest, HeldF4MarksTheSweepWithWhiteVoxels) {
    PlaceAt(100.5f, 100.5f, 100.5f);
    SetVelocity(-5000, 0, 0);
    RecordKey(kKeyF4, true);
    const std::string out = Printed([] { RunCollisionPass(); });
    EXPECT_EQ(out.rfind("RayLength: -0.500000 0.000000 0.000000 \nPoints: 100.500000 ", 0), 0u) << out;
    std::lock_guard<std::mutex> hold(FreeVoxelLock);
    // One per sub-voxel stride up to the body's margin before the wall at 101.
    ASSERT_EQ(FreeVoxels.count, 4u);
    const FreeVoxel& first = FreeVoxels.voxels[0];
    EXPECT_FLOAT_EQ(first.x, 100.5f);
    EXPECT_EQ(first.red + first.green + first.blue, 3 * 255);
    EXPECT_EQ(first.life, 120);
}

// An assertion that fails while the impact lines are captured ends the
// capture with it: the failure report is seen, and the next capture starts.
TEST_F(CollisionTest, AFailedAssertionInsideACaptureLeavesTheNextCaptureWorking) {
    EXPECT_FATAL_FAILURE(
        {
            StdoutCapture impactLines;
            ASSERT_TRUE(false) << "inside the capture";
        },
        "inside the capture");
    EXPECT_EQ(Printed([] { std::printf("impact\n"); }), "impact\n");
}

}  // namespace
