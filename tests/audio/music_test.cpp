#include <filesystem>

#include "audio/sound.h"
#include "audio/sound_fixture.h"
#include "defs/options.h"
#include "support/log_capture.h"

namespace {

// Two short tracks: "Other.ogg" sorts first, so the designated track is not
// simply the first entry.
class MusicTest : public SoundTest {
protected:
    // The tracks differ in frequency, so a recording shows which one was heard, and in length, so
    // a pause shows which one was started.
    void WriteTwoTracks() {
        WriteEffectFixtures({});
        WriteMusicFixture("Other.ogg", {OtherHz, 5.0});
        WriteMusicFixture("Velloran-InversionRoll.ogg", {DesignatedHz, 3.0});
    }
    static constexpr double DesignatedHz = 300, OtherHz = 600;
};

TEST_F(MusicTest, ScheduleStartsTheDesignatedTrackThenRandomOnesAfterPauses) {
    WriteTwoTracks();
    ASSERT_EQ(InitSound(), 1);
    ASSERT_EQ(Sound.songCount, 2);
    EXPECT_EQ(Sound.designatedSong, 1);

    EXPECT_EQ(SongStep(), 180.0 + 3);
    EXPECT_EQ(Sound.lastSong, 1);
    EXPECT_TRUE(ErrorLogContains("info: Playing song 1 \n"));
    EXPECT_EQ(Sound.musicPlaying, 1);
    const double first = SourceStartSeconds(MusicSource);
    ASSERT_GE(first, 0);
    WaitUntilMixed(first + 0.8);

    // With two tracks the random choice must take the other one.
    const double pause = SongStep();
    EXPECT_EQ(Sound.lastSong, 0);
    EXPECT_GE(pause, 120.0 + 5);
    EXPECT_LE(pause, 359.0 + 5);
    const double second = SourceStartSeconds(MusicSource);
    ASSERT_GE(second, 0);
    WaitUntilMixed(second + 0.8);

    const Recording r = StopAndRecord();
    // The music plays at MusicVolume * 0.5; a mono track sits in the middle.
    const double level = 0.5 * 0.7 * 0.5 * 0.5957;
    EXPECT_NEAR(r.ToneAmplitude(DesignatedHz, first + 0.2, first + 0.7), level, level * 0.3);
    EXPECT_LT(r.ToneAmplitude(OtherHz, first + 0.2, first + 0.7), 0.02);
    EXPECT_NEAR(r.ToneAmplitude(OtherHz, second + 0.2, second + 0.7), level, level * 0.3);
    EXPECT_LT(r.ToneAmplitude(DesignatedHz, second + 0.2, second + 0.7), 0.02);
}

// The game's own stereo track: each side keeps its channel, at MusicVolume * 0.5.
TEST_F(MusicTest, TheGeneratedTrackPlaysAtHalfTheMusicVolume) {
    dir.LinkRealConfig();
    ASSERT_EQ(InitSound(), 1);
    ASSERT_GE(Sound.designatedSong, 0);
    EXPECT_GT(PlaySong(Sound.designatedSong), 60);
    const double start = SourceStartSeconds(MusicSource);
    ASSERT_GE(start, 0);
    WaitUntilMixed(start + 3.0);
    const Recording r = StopAndRecord();
    const double expected = 0.5 * 0.7 * OggRms("config/audio/music/Velloran-InversionRoll.ogg", 0.5, 3.0);
    EXPECT_GT(expected, 0.01);
    EXPECT_NEAR(r.Rms(start + 0.5, start + 3.0), expected, expected * 0.2);
}

TEST_F(MusicTest, EndOfTheSongClearsThePlayingFlag) {
    WriteEffectFixtures({});
    WriteMusicFixture("Velloran-InversionRoll.ogg", {DesignatedHz, 0.5});
    ASSERT_EQ(InitSound(), 1);
    EXPECT_EQ(PlaySong(0), 0);  // shorter than a second
    EXPECT_EQ(Sound.musicPlaying, 1);
    EXPECT_TRUE(WaitUntil([] { return Sound.musicPlaying == 0; }));
}

TEST_F(MusicTest, QuietMusicStartsNoSongButTheScheduleRuns) {
    WriteTwoTracks();
    GameOptions.musicVolume = 0.19f;
    ASSERT_EQ(InitSound(), 1);
    EXPECT_EQ(SongStep(), 180.0);
    const double pause = SongStep();
    EXPECT_GE(pause, 120.0);
    EXPECT_LE(pause, 359.0);
    EXPECT_FALSE(ErrorLogContains("Playing song"));
    EXPECT_EQ(Sound.musicPlaying, 0);
    const double scheduled = MixedSeconds();
    WaitUntilMixed(scheduled + 0.5);
    const Recording r = StopAndRecord();
    EXPECT_GE(r.Seconds(), scheduled + 0.5);
    EXPECT_EQ(r.Rms(0, r.Seconds()), 0.0);
}

TEST_F(MusicTest, SingleTrackIsChosenAgainAtRandom) {
    WriteEffectFixtures({});
    WriteMusicFixture("Only.ogg", {DesignatedHz, 2.0});
    ASSERT_EQ(InitSound(), 1);
    EXPECT_EQ(Sound.designatedSong, -1);
    // With one track the previous song cannot be avoided, so the second call must take it again;
    // both answer its length of 2 seconds.
    EXPECT_EQ(PlaySong(-1), 2);
    EXPECT_EQ(PlaySong(-1), 2);
    EXPECT_EQ(Sound.lastSong, 0);
}

TEST_F(MusicTest, MissingDesignatedTrackStartsARandomOne) {
    WriteEffectFixtures({});
    WriteMusicFixture("A.ogg", {DesignatedHz, 2.0});
    WriteMusicFixture("B.ogg", {OtherHz, 3.0});
    ASSERT_EQ(InitSound(), 1);
    EXPECT_EQ(Sound.designatedSong, -1);
    const double pause = SongStep();
    // Either track may come up, so the pause is 180 plus 2 or plus 3.
    EXPECT_TRUE(pause == 182.0 || pause == 183.0) << pause;
    EXPECT_TRUE(ErrorLogContains("Playing song"));
}

TEST_F(MusicTest, ListStopsAtThirtyTwoEntries) {
    WriteEffectFixtures({});
    // The contents are not audio, yet the files count, so the list is built without rejecting
    // them.
    for (int i = 0; i < 40; ++i) dir.WriteFile("config/audio/music/track" + std::to_string(100 + i) + ".ogg", "x");
    ASSERT_EQ(InitSound(), 1);
    EXPECT_EQ(Sound.songCount, 32);
    EXPECT_EQ(Sound.musicOff, 0);
}

TEST_F(MusicTest, BrokenTrackLogsAndStartsNothing) {
    WriteEffectFixtures({});
    dir.WriteFile("config/audio/music/Velloran-InversionRoll.ogg", "not music");
    ASSERT_EQ(InitSound(), 1);
    // The track cannot be streamed, so its length adds nothing to the pause.
    EXPECT_EQ(SongStep(), 180.0);
    EXPECT_TRUE(ErrorLogContains("*ERR: Cannot stream song \n"));
    EXPECT_EQ(Sound.musicPlaying, 0);
}

// Without music the effects still play; a missing folder also says so.
struct NoMusicCase {
    // Whether an empty music folder is created before InitSound.
    bool folder;
    // Whether the log must also say that the folder cannot be opened.
    bool cannotOpenLine;
};

void PrintTo(const NoMusicCase& c, std::ostream* os) { *os << (c.folder ? "empty folder" : "no folder"); }

class NoMusicTest : public SoundTest, public ::testing::WithParamInterface<NoMusicCase> {};

TEST_P(NoMusicTest, EffectsStillPlay) {
    WriteEffectFixtures({});
    if (GetParam().folder) std::filesystem::create_directories("config/audio/music");
    ASSERT_EQ(InitSound(), 1);
    EXPECT_EQ(Sound.soundOff, 0);
    EXPECT_EQ(Sound.musicOff, 1);
    EXPECT_TRUE(ErrorLogContains("WARN: Could not load music files \n"));
    // Comparing with the parameter checks both ways: the line must appear for a missing folder and
    // be absent for an empty one.
    EXPECT_EQ(ErrorLogContains("*ERR: Cannot open music directory \n"), GetParam().cannotOpenLine);
    EXPECT_TRUE(PlayEffect(SwitchSound, 1.0f, 0.9f));
    // The schedule still answers its first pause with music off.
    EXPECT_EQ(SongStep(), 180.0);
}

INSTANTIATE_TEST_SUITE_P(Folders, NoMusicTest, ::testing::Values(NoMusicCase{false, true}, NoMusicCase{true, false}),
                         [](const auto& info) { return std::string(info.param.folder ? "empty" : "missing"); });

}  // namespace
