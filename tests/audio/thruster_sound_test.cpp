#include <chrono>
#include <thread>

#include "audio/sound.h"
#include "audio/sound_fixture.h"

namespace {

// The three jet sounds get tones of their own, so the recording shows which
// one played when. The loop holds a whole number of cycles, so it loops cleanly.
constexpr double StartHz = 440, LoopHz = 1000, StopHz = 2500;
constexpr double Window = 0.025;
constexpr double Heard = 0.08;  // tone amplitude that counts as playing

class ThrusterSoundTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        WriteEffectFixtures(
            {{"suitjet1.ogg", {StartHz, 0.6}}, {"suitjet2.ogg", {LoopHz, 1.0}}, {"suitjet3.ogg", {StopHz, 0.5}}});
        ASSERT_EQ(InitSound(), 1);
        ResetThrusterSound();
        start_ = std::chrono::steady_clock::now();
    }

    double Now() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

    // The SoundUpdates step: one update every 0.033 s, the jets driven by a
    // movement key for `onSeconds`, then released for `offSeconds`.
    void RunJets(double onSeconds, double offSeconds, float thrustLevel) {
        const double end = Now() + onSeconds + offSeconds;
        const double release = Now() + onSeconds;
        while (Now() < end) {
            const bool moving = Now() < release;
            UpdateThrusterSound(Now(), moving, 0, moving ? 5000 : 0, thrustLevel);
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    }

    std::chrono::steady_clock::time_point start_;
};

// When each tone was first and last heard, and for how long, in the recording.
struct ToneSpan {
    double first = -1, last = -1, heard = 0;
};

ToneSpan Span(const Recording& r, double hz) {
    ToneSpan span;
    for (double t = 0; t + Window <= r.Seconds(); t += Window) {
        if (r.ToneAmplitude(hz, t, t + Window) < Heard) continue;
        if (span.first < 0) span.first = t;
        span.last = t;
        span.heard += Window;
    }
    return span;
}

TEST_F(ThrusterSoundTest, BurstPlaysStartThenLoopThenStop) {
    RunJets(1.5, 0.8, 90.0f);
    EXPECT_EQ(Sound.thrusterState, ThrusterIdle);
    const Recording r = StopAndRecord();
    const ToneSpan start = Span(r, StartHz), loop = Span(r, LoopHz), stop = Span(r, StopHz);
    ASSERT_GE(start.first, 0);
    ASSERT_GE(loop.first, 0);
    ASSERT_GE(stop.first, 0);
    EXPECT_NEAR(loop.first - start.first, 0.5, 0.2);  // the start sound's half second
    EXPECT_LE(start.last, loop.first + 0.1);          // the start sound stops as the loop begins
    EXPECT_GT(loop.heard, 0.7);                       // the loop carries the rest of the burst
    EXPECT_GT(stop.first, loop.first);
    EXPECT_LE(loop.last, stop.first + 0.1);  // the stop sound replaces the loop
    // The moving jets play at thrust level / 180: half of the tone's level,
    // which a mono source in the middle carries at 0.5957 on each side.
    const double mid = loop.first + 0.3;
    EXPECT_NEAR(r.ToneAmplitude(LoopHz, mid, mid + 0.2), 0.5 * 0.5 * 0.5957, 0.05);
}

TEST_F(ThrusterSoundTest, BurstShorterThanTheStartSoundGoesStraightToStop) {
    RunJets(0.2, 0.8, 180.0f);
    EXPECT_EQ(Sound.thrusterState, ThrusterIdle);
    const Recording r = StopAndRecord();
    const ToneSpan start = Span(r, StartHz), loop = Span(r, LoopHz), stop = Span(r, StopHz);
    ASSERT_GE(start.first, 0);
    ASSERT_GE(stop.first, 0);
    EXPECT_GT(stop.first, start.first);
    EXPECT_LT(stop.first - start.first, 0.4);
    EXPECT_EQ(loop.heard, 0);
}

// The jets are on while a key drives the player, or while dampening still
// has speed to take away.
struct JetsCase {
    bool moving;
    uint8_t dampeningMode;
    int32_t speed;
    uint8_t state;  // after one update from idle
};

TEST_F(ThrusterSoundTest, JetsRunForKeysAndForDampeningWithSpeed) {
    const JetsCase cases[] = {
        {true, 0, 0, ThrusterStarting}, {false, 1, 300, ThrusterStarting}, {false, 2, -1, ThrusterStarting},
        {false, 1, 0, ThrusterIdle},    {false, 0, 300, ThrusterIdle},     {false, 3, 300, ThrusterIdle},
    };
    for (const JetsCase& c : cases) {
        ResetThrusterSound();
        UpdateThrusterSound(Now(), c.moving, c.dampeningMode, c.speed, 85.0f);
        EXPECT_EQ(Sound.thrusterState, c.state) << c.moving << " " << int(c.dampeningMode) << " " << c.speed;
        StopSource(JetStartSound);
    }
}

}  // namespace
