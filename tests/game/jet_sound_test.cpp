// The suit jets' sound as the movement and sound steps drive it, heard on a
// recording of the real device.
#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "audio/sound.h"
#include "audio/sound_fixture.h"
#include "game/game_steps.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "player/player.h"
#include "world/ship_list.h"
#include "world/world_fixture.h"

namespace {

constexpr double StartHz = 440, LoopHz = 1000, StopHz = 2500;
constexpr double Heard = 0.08;

class JetSoundTest : public SoundTest {
protected:
    void SetUp() override {
        ResetOptions();
        SoundTest::SetUp();
        MakeTestTables();
        WriteEffectFixtures(
            {{"suitjet1.ogg", {StartHz, 0.6}}, {"suitjet2.ogg", {LoopHz, 1.0}}, {"suitjet3.ogg", {StopHz, 0.5}}});
        ASSERT_EQ(InitSound(), 1);
        ResetThrusterSound();
        ASSERT_TRUE(StartShipList());
        GamePlayer = Player{};
        InitPlayer(GamePlayer);
        GamePlayer.shipPos[0] = GamePlayer.shipPos[1] = GamePlayer.shipPos[2] = 100.5f;
        ClearInputState();
        ResetUiMode();
        ResetPlayerMotion();
    }
    void TearDown() override {
        ClearInputState();
        SoundTest::TearDown();
    }

    // Both steps once per 0.033 s tick, as their threads run them, for
    // `seconds` of ticks; then the recording is let reach that length. The
    // steps count ticks, so a loaded machine changes neither how far the
    // motion gets nor how much of it the recording holds.
    static void RunTicks(double seconds) {
        const double start = MixedSeconds();
        for (long tick = 0; tick < std::lround(seconds / 0.033); ++tick) {
            Movement();
            SoundUpdates();
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
        WaitUntilMixed(start + seconds);
    }

    // The loudest any of the three jet sounds gets, in windows of 25 ms.
    static double LoudestJet(const Recording& r, double from, double to) {
        double loudest = 0;
        for (double t = from; t + 0.025 <= to; t += 0.025)
            for (double hz : {StartHz, LoopHz, StopHz}) loudest = std::max(loudest, r.ToneAmplitude(hz, t, t + 0.025));
        return loudest;
    }
};

// Start-up leaves the player a drift of 1 that the first dampening step
// takes away. Even when the sound step runs twice before the movement step
// gets to it, the jets that the dampening switches on must not be heard:
// no thrust has given them a level yet.
TEST_F(JetSoundTest, TheStartUpNudgeIsSilent) {
    GamePlayer.velocity[0] = 1;
    Movement();
    SoundUpdates();
    SoundUpdates();
    RunTicks(1.0);
    EXPECT_EQ(GamePlayer.velocity[0], 0);
    EXPECT_EQ(GamePlayer.speed, 0);
    EXPECT_EQ(DampeningMode, 0);
    EXPECT_EQ(Sound.thrusterState, ThrusterIdle);
    const Recording r = StopAndRecord();
    ASSERT_GT(r.Seconds(), 0.5);
    EXPECT_LT(LoudestJet(r, 0, r.Seconds()), Heard);
}

// After a thrust the dampening jets keep the level the thrust gave them.
TEST_F(JetSoundTest, DampeningJetsSoundAtTheLastThrustsLevel) {
    const double pressed = MixedSeconds();
    RecordKey(GameOptions.keyMoveForward, true);
    RunTicks(0.7);
    RecordKey(GameOptions.keyMoveForward, false);
    GamePlayer.modeFlags &= static_cast<uint8_t>(~MovingBit);  // as the key handler does on release
    const double released = MixedSeconds();
    RunTicks(0.4);
    EXPECT_EQ(DampeningMode, 1);
    const Recording r = StopAndRecord();
    const double thrust = LoudestJet(r, pressed + 0.1, pressed + 0.6);
    EXPECT_GT(thrust, Heard);
    EXPECT_NEAR(LoudestJet(r, released + 0.1, r.Seconds() - 0.05), thrust, 0.02);
}

}  // namespace
