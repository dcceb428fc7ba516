#include "player/collision.h"

#include <gtest/gtest.h>

#include "core/free_voxels.h"
#include "motion_fixture.h"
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

// Right at the wall the contact probe stops the player without a bounce;
// further off the ray finds the wall, and the player bounces back with a
// share of its speed that shrinks as the speed grows, stopping short of it.
TEST_F(CollisionTest, WallsStopOrBounceThePlayer) {
    const WallCase cases[] = {
        {100.95f, -5000, 0, 100.95f},   // contact: stopped
        {100.85f, -90, 45, 100.85f},    // ray with the box probe: k = 0.5
        {100.85f, -2000, 200, 100.85f}, // k = 0.1
        {100.85f, -5000, 250, 100.975f},// long ray: k = 0.05, up to the wall
        {100.85f, 5000, 5000, 100.35f}, // away from the wall: free
    };
    for (const WallCase& c : cases) {
        ship().Velocity[0] = 300;
        PlaceAt(c.startX, 100.5f, 100.5f);
        SetVelocity(c.velocityX + 300, 0, 0);
        RunCollisionPass();
        EXPECT_EQ(player().velocity[0] - 300, c.expectedVelocityX) << c.startX << " " << c.velocityX;
        EXPECT_NEAR(player().shipPos[0], c.expectedX, 1e-4) << c.startX << " " << c.velocityX;
        EXPECT_FALSE(Inside());
        EXPECT_EQ(player().speed, std::abs(player().velocity[0]));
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

TEST_F(CollisionTest, HeldF4MarksTheRayWithWhiteVoxels) {
    PlaceAt(100.85f, 100.5f, 100.5f);
    SetVelocity(-5000, 0, 0);
    RecordKey(kKeyF4, true);
    const std::string out = Printed([] { RunCollisionPass(); });
    EXPECT_EQ(out.rfind("RayLength: -0.500000 0.000000 0.000000 \nPoints: 100.849998 ", 0), 0u) << out;
    std::lock_guard<std::mutex> hold(FreeVoxelLock);
    ASSERT_EQ(FreeVoxels.count, 7u);  // one per step up to the hit
    const FreeVoxel& first = FreeVoxels.voxels[0];
    EXPECT_FLOAT_EQ(first.x, 100.85f);
    EXPECT_EQ(first.red + first.green + first.blue, 3 * 255);
    EXPECT_EQ(first.life, 120);
}

}  // namespace
