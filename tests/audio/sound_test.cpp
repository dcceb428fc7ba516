#include "audio/sound.h"
#include "audio/sound_fixture.h"
#include "defs/options.h"
#include "support/log_capture.h"

namespace {

using StartUpTest = SoundTest;

// With the game's generated sounds: every file loads, both tracks are found,
// and the breath plays at 0.03 of its file's level. A mono source at the
// listener comes out of OpenAL Soft's stereo output at 0.5957 of its level
// on each side (its panning takes it as straight ahead), and so out of the mixer.
TEST_F(StartUpTest, BreathPlaysQuietlyFromTheGeneratedSounds) {
    dir.LinkRealConfig();
    ASSERT_EQ(InitSound(), 1);
    EXPECT_EQ(Sound.soundOff, 0);
    EXPECT_EQ(Sound.songCount, 2);
    EXPECT_EQ(Sound.designatedSong, 0);
    // Loading the sounds takes a while on a loaded machine, and the device
    // records from its opening: the breath's window starts where it began.
    const double start = SourceStartSeconds(SlowBreathingSound);
    ASSERT_GE(start, 0);
    WaitUntilMixed(start + 1.5);
    const Recording recording = StopAndRecord();
    ASSERT_GE(recording.Seconds(), start + 1.5);

    const double expected = 0.03 * 0.5957 * OggRms("config/audio/sounds/slowbreathing.ogg", 0.1, 1.5);
    const double measured = recording.Rms(start + 0.1, start + 1.5);
    EXPECT_GT(expected, 0.0005);
    EXPECT_NEAR(measured, expected, expected * 0.35);
}

TEST_F(StartUpTest, DisabledSoundOpensNoDeviceAndPlaysNothing) {
    dir.LinkRealConfig();
    GameOptions.disableSound = 1;
    EXPECT_EQ(InitSound(), 1);
    EXPECT_EQ(Sound.soundOff, 1);
    EXPECT_FALSE(PlayEffect(SwitchSound, 1.0f, 0.9f));
    EXPECT_FALSE(PlayPlacementSound(PlaceSoundGroup::Soft));
    EXPECT_EQ(PlaySong(0), 0);
    UpdateThrusterSound(1.0, true, 0, 100, 85.0f);
    EXPECT_EQ(Sound.thrusterState, ThrusterIdle);
    ShutdownSound();
    EXPECT_FALSE(RecordingExists());
    EXPECT_FALSE(ErrorLogContains("Ran out of"));
    EXPECT_FALSE(ErrorLogContains("WARN"));
}

// A missing or undecodable effect file stops the loading and switches sound
// off; the device is still closed cleanly, so its recording is complete.
struct BrokenEffect {
    const char* name;
    bool present;  // present but not a sound file
};

void PrintTo(const BrokenEffect& b, std::ostream* os) { *os << (b.present ? "broken " : "missing ") << b.name; }

class BrokenEffectTest : public SoundTest, public ::testing::WithParamInterface<BrokenEffect> {};

TEST_P(BrokenEffectTest, SwitchesSoundOffWithBothWarnings) {
    const BrokenEffect broken = GetParam();
    WriteEffectFixtures({{"slowbreathing.ogg", {440, 2.0}}}, {broken.name});
    if (broken.present) dir.WriteFile(std::string("config/audio/sounds/") + broken.name, "not a sound");
    WriteMusicFixture("Velloran-InversionRoll.ogg", {300, 2.0});

    EXPECT_EQ(InitSound(), 1);
    EXPECT_EQ(Sound.soundOff, 1);
    const std::vector<std::string> lines = ErrorLogLines();
    const auto first = std::find(lines.begin(), lines.end(), "WARN: Could not make audio buffer from file ");
    ASSERT_NE(first, lines.end());
    EXPECT_NE(std::find(first, lines.end(), "WARN: Could not load audio files "), lines.end());
    EXPECT_TRUE(ErrorLogContains(broken.name));
    EXPECT_FALSE(PlayEffect(SlowBreathingSound, 1.0f, 1.0f));
    EXPECT_EQ(PlaySong(0), 0);

    const double tried = MixedSeconds();
    WaitUntilMixed(tried + 0.5);
    const Recording recording = StopAndRecord();
    EXPECT_GE(recording.Seconds(), tried + 0.5);
    EXPECT_EQ(recording.Rms(0, recording.Seconds()), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenEffectTest,
                         ::testing::Values(BrokenEffect{"impact.ogg", false}, BrokenEffect{"laser2.ogg", true},
                                           BrokenEffect{"organicairlock.ogg", false}),
                         [](const auto& info) {
                             std::string name =
                                 std::string(info.param.present ? "broken_" : "missing_") + info.param.name;
                             return name.substr(0, name.find('.'));
                         });

// Each group's pool plays as many copies at once as it has sources; one more
// finds them all busy and writes that group's warning line only.
struct PoolCase {
    PlaceSoundGroup group;
    int sources;
    const char* file;
    const char* warning;
};

constexpr PoolCase PoolCases[] = {
    {PlaceSoundGroup::Soft, 6, "placesoft.ogg", "Ran out of SoftPlace sounds"},
    {PlaceSoundGroup::Medium, 6, "placemedium.ogg", "Ran out of MediumPlace sounds"},
    {PlaceSoundGroup::Hard, 6, "placehard.ogg", "Ran out of HardPlace sounds"},
    {PlaceSoundGroup::Metal, 10, "placemetal.ogg", "Ran out of MetalPlace sounds"},
};

using PlacementTest = SoundTest;

TEST_F(PlacementTest, EachGroupPlaysUntilItsPoolRunsOut) {
    // Each group has its own tone, so the recording shows which one played.
    std::map<std::string, Tone> tones;
    const double hz[] = {MixAlignedHz(12), MixAlignedHz(16), MixAlignedHz(21), MixAlignedHz(26)};
    for (int g = 0; g < 4; ++g) tones[PoolCases[g].file] = {hz[g], 1.0};
    WriteEffectFixtures(tones);
    ASSERT_EQ(InitSound(), 1);

    std::vector<double> startedAt;
    for (const PoolCase& c : PoolCases) {
        startedAt.push_back(MixedSeconds());
        for (int i = 0; i < c.sources; ++i) EXPECT_TRUE(PlayPlacementSound(c.group)) << c.warning << " copy " << i;
        EXPECT_FALSE(ErrorLogContains(c.warning));
        EXPECT_FALSE(PlayPlacementSound(c.group));
        EXPECT_TRUE(ErrorLogContains(c.warning));
        WaitUntilMixed(startedAt.back() + 1.2);
    }
    const Recording recording = StopAndRecord();
    for (int g = 0; g < 4; ++g) {
        const double from = startedAt[g] + 0.2, to = startedAt[g] + 0.8;
        EXPECT_GT(recording.ToneAmplitude(hz[g], from, to), 0.3) << PoolCases[g].file;
        EXPECT_LT(recording.ToneAmplitude(hz[(g + 1) % 4], from, to), 0.05) << PoolCases[g].file;
    }
}

}  // namespace
