#include "player/movement.h"

#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "motion_fixture.h"
#include "player/movement_step.h"
#include "player/player_input.h"

namespace {

void Look(Player& p, float pitchDegrees, float yawDegrees) {
    const float pitch = pitchDegrees * 3.14159265f / 180.0f, yaw = yawDegrees * 3.14159265f / 180.0f;
    p.sinPitch = std::sin(pitch);
    p.cosPitch = std::cos(pitch);
    p.sinYaw = std::sin(yaw);
    p.cosYaw = std::cos(yaw);
}

struct Vec {
    float v[3];
};

Vec Direction(const Player& p, MoveKey key) {
    Vec d;
    MoveDirection(p, key, d.v);
    return d;
}

float Dot(const Vec& a, const Vec& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }

// The player moves against its velocity, so forward thrust points away from
// where the player looks; the six keys are three opposite pairs of unit
// directions at right angles to each other, whatever the look angles.
TEST(MoveDirection, KeysFollowTheViewAtAnyAngle) {
    const float looks[][2] = {{0, 0}, {0, 90}, {30, -45}, {-60, 170}, {90, 0}, {-90, -120}};
    for (const auto& look : looks) {
        Player p{};
        Look(p, look[0], look[1]);
        const Vec view = {{-p.cosPitch * p.sinYaw, p.sinPitch, -p.cosPitch * p.cosYaw}};
        const Vec forward = Direction(p, MoveForward), left = Direction(p, MoveLeft), up = Direction(p, MoveUp);
        EXPECT_NEAR(Dot(forward, view), -1.0f, 1e-5) << look[0] << " " << look[1];
        EXPECT_NEAR(Dot(left, left), 1.0f, 1e-5);
        EXPECT_NEAR(Dot(up, up), 1.0f, 1e-5);
        EXPECT_NEAR(Dot(forward, left), 0.0f, 1e-5);
        EXPECT_NEAR(Dot(forward, up), 0.0f, 1e-5);
        EXPECT_NEAR(Dot(left, up), 0.0f, 1e-5);
        EXPECT_NEAR(Dot(forward, Direction(p, MoveBackward)), -1.0f, 1e-5);
        EXPECT_NEAR(Dot(left, Direction(p, MoveRight)), -1.0f, 1e-5);
        EXPECT_NEAR(Dot(up, Direction(p, MoveDown)), -1.0f, 1e-5);
    }
    // Looking along -z: left is +x, up is +y.
    Player p{};
    Look(p, 0, 0);
    EXPECT_FLOAT_EQ(Direction(p, MoveLeft).v[0], 1.0f);
    EXPECT_FLOAT_EQ(Direction(p, MoveUp).v[1], 1.0f);
    EXPECT_FLOAT_EQ(Direction(p, MoveForward).v[2], 1.0f);
}

using InputStepTest = MotionTest;

struct ThrustCase {
    bool shift;
    uint16_t thrustReserve;
    uint16_t boostReserve;
    float expected;  // along the forward direction; 0: the key is ignored
};

TEST_F(InputStepTest, ForwardKeyFillsTheAccumulator) {
    const ThrustCase cases[] = {
        {false, 30000, 32000, 85.0f}, {true, 30000, 32000, 120.0f}, {false, 30000, 1, 28.333334f},
        {true, 30000, 1, 40.0f},      {false, 1, 32000, 0.0f},
    };
    for (const ThrustCase& c : cases) {
        FreshPlayer();
        PlaceAt(100.5f, 100.5f, 100.5f);
        player().thrustReserve = c.thrustReserve;
        player().boostReserve = c.boostReserve;
        ThrustAccumulator[0] = 5.0f;  // last tick's leftover is emptied first
        RecordKey(kKeyLeftShift, c.shift);
        RecordKey(GameOptions.keyMoveForward, true);
        PlayerInputStep();
        EXPECT_EQ(ThrustAccumulator[0], 0.0f);
        EXPECT_EQ(ThrustAccumulator[1], 0.0f);
        EXPECT_FLOAT_EQ(ThrustAccumulator[2], c.expected) << c.thrustReserve << " " << c.boostReserve;
        EXPECT_EQ((player().modeFlags & MovingBit) != 0, c.expected != 0.0f);
    }
}

TEST_F(InputStepTest, OpposedKeysCancelAndTheMenuStopsInput) {
    PlaceAt(100.5f, 100.5f, 100.5f);
    RecordKey(GameOptions.keyMoveLeft, true);
    RecordKey(GameOptions.keyMoveRight, true);
    PlayerInputStep();
    EXPECT_FLOAT_EQ(ThrustAccumulator[0], 0.0f);
    EXPECT_EQ(ThrustLevel, SuitThrust);

    FreshPlayer();
    RecordKey(GameOptions.keyMoveRight, false);
    UiMode = UiMenu;
    RunMovementStep();
    EXPECT_EQ(player().velocity[0], 0);
    UiMode = UiPlay;
    RunMovementStep();
    EXPECT_EQ(player().velocity[0], 85);
}

struct LimitCase {
    uint32_t maxSpeed;
    int32_t velocityX;
    bool applied;
};

// A thrust that would reach or pass the limit is dropped whole and stays in
// the accumulator; with no limit every thrust counts.
TEST_F(InputStepTest, ThrustStaysUnderMaxSpeed) {
    const LimitCase cases[] = {
        {0, 1000000, true}, {1000, 900, true}, {1000, 914, true}, {1000, 915, false}, {1000, 950, false},
    };
    for (const LimitCase& c : cases) {
        GameOptions.maxSpeed = c.maxSpeed;
        SetVelocity(c.velocityX, 0, 0);
        player().speed = c.velocityX;
        float accumulator[3] = {85.0f, 0.0f, 0.0f};
        ApplyThrust(player(), accumulator);
        EXPECT_EQ(player().velocity[0], c.applied ? c.velocityX + 85 : c.velocityX) << c.maxSpeed << " " << c.velocityX;
        EXPECT_EQ(player().speed, player().velocity[0]);
        EXPECT_EQ(accumulator[0], c.applied ? 0.0f : 85.0f);
    }
}

TEST_F(InputStepTest, ThrustNeverOverflowsTheVelocity) {
    SetVelocity(2147483600, -2147483600, 0);
    float accumulator[3] = {120.0f, -120.0f, 0.0f};
    ApplyThrust(player(), accumulator);
    EXPECT_EQ(player().velocity[0], INT32_MAX);
    EXPECT_EQ(player().velocity[1], INT32_MIN);
    EXPECT_EQ(player().speed, INT32_MAX);
}

using DampingTest = MotionTest;

TEST_F(DampingTest, DampTowardsMovesByTheStepAlongTheDifference) {
    SetVelocity(600, -400, 0);
    EXPECT_EQ(DampTowards(player(), 120.0f, 0, 0, 0), 0);
    EXPECT_EQ(player().velocity[0], 528);
    EXPECT_EQ(player().velocity[1], -352);
    EXPECT_EQ(player().speed, 880);

    // Within one step: at the target at once, speed included.
    SetVelocity(50, 0, -60);
    player().speed = 110;
    EXPECT_EQ(DampTowards(player(), 120.0f, 7, 8, 9), 1);
    EXPECT_EQ(player().velocity[0], 7);
    EXPECT_EQ(player().velocity[1], 8);
    EXPECT_EQ(player().velocity[2], 9);
    EXPECT_EQ(player().speed, 24);
}

struct DampingRun {
    uint8_t mode;
    float inertialDampening;
    int32_t velocityX;
    int expectedTicks;  // movement ticks until the velocity is the ship's
};

// Each dampening mode reaches the ship's velocity by its own step and then
// ends.
TEST_F(DampingTest, ModesReachTheShipsVelocityAndEnd) {
    const DampingRun runs[] = {
        {1, 1.0f, 5000, 42},  // 120 per tick
        {1, 0.5f, 5000, 84},  // 60 per tick
        {2, 0.5f, 5000, 21},  // the brake: twice the full step, whatever the setting
        {2, 1.0f, 100, 1},    // within one step: snaps at once
    };
    for (const DampingRun& run : runs) {
        GameOptions.inertialDampening = run.inertialDampening;
        SetVelocity(run.velocityX, 0, 0);
        DampeningMode = run.mode;
        int ticks = 0;
        while (DampeningMode != 0 && ticks < 1000) {
            RunMovementPhysics(player(), ship());
            ++ticks;
        }
        EXPECT_EQ(ticks, run.expectedTicks) << int(run.mode) << " " << run.inertialDampening;
        EXPECT_EQ(player().velocity[0], 0);
        EXPECT_EQ(player().speed, 0);
    }
}

TEST_F(DampingTest, NoDampeningWhileAnchoredOrWithoutBoost) {
    DampeningMode = 1;
    SetVelocity(1000, 0, 0);
    player().suitFlags |= AnchoredBit;
    RunMovementPhysics(player(), ship());
    EXPECT_EQ(player().velocity[0], 1000);
    player().suitFlags &= static_cast<uint8_t>(~AnchoredBit);
    player().boostReserve = 1;
    RunMovementPhysics(player(), ship());
    EXPECT_EQ(player().velocity[0], 1000);
    EXPECT_EQ(DampeningMode, 1);
}

}  // namespace

// What README tells a player about each vertical key is what the key does:
// held for a tick (looking straight ahead), it moves the player that way.
TEST_F(InputStepTest, ReadmeNamesTheVerticalKeysAsTheyMove) {
    std::ifstream readme(SourceDir() + "/README.md");
    ASSERT_TRUE(readme.good());
    std::string line, row;
    while (std::getline(readme, line))
        if (line.rfind("| Z / X |", 0) == 0) row = line;
    ASSERT_FALSE(row.empty()) << "README has no row for Z / X";
    const bool readmeSaysZIsUp = row.find("up / down") != std::string::npos;
    ASSERT_TRUE(readmeSaysZIsUp || row.find("down / up") != std::string::npos) << row;
    for (const int key : {static_cast<int>(GameOptions.keyMoveUp), static_cast<int>(GameOptions.keyMoveDown)}) {
        FreshPlayer();
        PlaceAt(100.5f, 100.5f, 100.5f);
        RecordKey(key, true);
        RunMovementStep();
        RecordKey(key, false);
        RunCollisionPass();
        const bool wentUp = player().shipPos[1] > 100.5f;
        EXPECT_EQ(wentUp, (key == 'Z') == readmeSaysZIsUp) << static_cast<char>(key) << ": " << row;
    }
}
