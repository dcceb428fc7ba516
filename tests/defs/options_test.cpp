#include "defs/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

class OptionsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The options are global, so values left by an earlier test must go before the defaults
        // are recorded.
        ResetOptions();
        defaults = OptionLines(true);
    }
    // Reads the text as the options file over the defaults.
    bool Read(const std::string& text) {
        dir.WriteFile("config/text/options", text);
        return ReadOptions();
    }
    // The lines that differ from the defaults, as "new" values.
    std::vector<std::string> Changed() const {
        std::vector<std::string> changed;
        const std::vector<std::string> now = OptionLines(true);
        // Compares by position, which works because the lines keep a fixed order. Results
        // therefore follow the order of writing, not that of the file that was read.
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != defaults[i]) changed.push_back(now[i]);
        return changed;
    }
    TempDir dir;
    std::vector<std::string> defaults;
};

using Lines = std::vector<std::string>;

TEST_F(OptionsFile, WritesEveryKeyInOrderWithItsFormat) {
    dir.WriteFile("config/text/.keep", "");
    ASSERT_TRUE(WriteOptions());
    const std::string text = dir.ReadFile("config/text/options");
    EXPECT_EQ(text.rfind("AntiAliasing 2\nFullScreen 0\nScreenWidth 1024\nScreenHeight 768\n", 0), 0u);
    EXPECT_NE(text.find("\nStealCpu 0\nStarLight 100\nAmbientOcclusion 1\nSwitchToFloat 1\nMouseSensitivity 0.050000\n"
                        "GuiScaleX 0.500000\n"),
              std::string::npos);
    EXPECT_NE(
        text.find(
            "\nExplosionScale 4.000000\nInterfaceScale 0.000000\nSwitchToChar 1\nLanguage english\nPlayerName Unknown\n"
            "ServerURL play.quarnel.example\nSwitchToControls 1\nUse 69\n"),
        std::string::npos);
    EXPECT_NE(text.find("\nThirdMouse 2\nEnd 1\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "\nEnd 1\n");
    EXPECT_EQ(defaults.size(), 38u + 8u + 3u + 17u + 4u);
}

TEST_F(OptionsFile, WrittenFileReadsBackTheSame) {
    GameOptions.fov = 90;
    // Larger than a signed 32-bit number can hold, so it would be damaged if it passed through
    // one.
    GameOptions.maxSpeed = 4000000000u;
    GameOptions.musicVolume = 0.25f;
    SetOptionText(GameOptions.playerName, "Vera");
    GameOptions.keyStop = 300;
    dir.WriteFile("config/text/.keep", "");
    ASSERT_TRUE(WriteOptions());
    const Lines written = OptionLines(true);
    // Without this reset the values would still be in memory and the comparison would prove
    // nothing about the file.
    ResetOptions();
    ASSERT_TRUE(ReadOptions());
    EXPECT_EQ(OptionLines(true), written);
    EXPECT_EQ(ReadErrorLog(), "");
}

TEST_F(OptionsFile, OnlyTheSensitivityChanges) {
    EXPECT_TRUE(Read("SwitchToFloat 1\nMouseSensitivity 0.1\nEnd 1\n"));
    EXPECT_EQ(Changed(), Lines{"MouseSensitivity 0.100000"});
    EXPECT_EQ(ReadErrorLog(), "");
}

TEST_F(OptionsFile, EmptyFileStopsAtItsEndWithTheDefaults) {
    // Reaching the end without an End key is logged but still counts as a successful read.
    EXPECT_TRUE(Read(""));
    EXPECT_EQ(Changed(), Lines{});
    EXPECT_EQ(ReadErrorLog(), "info: Error in int section of config/text/options on line 0 \n");
}

TEST_F(OptionsFile, FileWithoutEndKeepsWhatWasRead) {
    EXPECT_TRUE(Read("FOV 90\nSwitchToChar 1\nLanguage deutsch\n"));
    EXPECT_EQ(Changed(), (Lines{"FOV 90", "Language deutsch"}));
    EXPECT_EQ(ReadErrorLog(), "info: Error in String section of config/text/options on line 3 \n");
}

TEST_F(OptionsFile, SectionsSwitchBothWays) {
    EXPECT_TRUE(
        Read("SwitchToControls 1\nUse 70\nSwitchToFloat 1\nSoundVolume 0.5\n"
             "SwitchToInt 1\nFOV 80\nSwitchToChar 1\nPlayerName Ada\nEnd 1\nFOV 10\n"));
    // The last pair comes after End and is not read, so FOV stays 80.
    EXPECT_EQ(Changed(), (Lines{"FOV 80", "SoundVolume 0.500000", "PlayerName Ada", "Use 70"}));
    EXPECT_EQ(ReadErrorLog(), "");
}

TEST_F(OptionsFile, KeyOfAnotherSectionIsUnknownThere) {
    EXPECT_TRUE(Read("SwitchToFloat 1\nFOV 90\nEnd 1\n"));
    // The key exists only among the whole numbers, so its value is left alone.
    EXPECT_EQ(Changed(), Lines{});
    EXPECT_EQ(ReadErrorLog(), "info: Unknown option on line 1 \n");
}

// Before any section key the reader is in the int section: a key of another
// section there is reported and changes nothing, not even its own setting.
TEST_F(OptionsFile, PairsOfOtherSectionsBeforeAnySectionKeyAreReportedAndNotApplied) {
    EXPECT_TRUE(Read("MouseSensitivity 2\nPlayerName 5\nUse 70\nFOV 80\nSwitchToFloat 1\nEnd 1\n"));
    EXPECT_EQ(Changed(), Lines{"FOV 80"});
    EXPECT_EQ(ReadErrorLog(),
              "info: Unknown option on line 0 \ninfo: Unknown option on line 1 \ninfo: Unknown option on line 2 \n");
}

TEST_F(OptionsFile, SwitchToTheCurrentSectionIsAnUnknownKey) {
    EXPECT_TRUE(Read("SwitchToInt 1\nFOV 90\nEnd 1\n"));
    // The refused switch costs one pair, and the section carries on.
    EXPECT_EQ(Changed(), Lines{"FOV 90"});
    EXPECT_EQ(ReadErrorLog(), "info: Unknown option on line 0 \n");
}

TEST_F(OptionsFile, UnknownControlIsSkippedSilently) {
    EXPECT_TRUE(Read("SwitchToControls 1\nJump 5\nUse 70\nEnd 1\n"));
    EXPECT_EQ(Changed(), Lines{"Use 70"});
    EXPECT_EQ(ReadErrorLog(), "");
}

TEST_F(OptionsFile, ValuesKeepTheLowBitsOfTheirField) {
    // Each value is too large or negative for its field. For 8 bits 300 - 256 = 44, for one bit 2
    // becomes 0 and 3 becomes 1, and -1 in 32 unsigned bits is 4294967295. None of this is logged.
    EXPECT_TRUE(
        Read("FOV 300\nInvertMouse 2\nAntiAliasing 33\nDistanceScale 17\nScreenWidth 70000\n"
             "MaxSpeed -1\nFullScreen 3\nEnd 1\n"));
    EXPECT_EQ(GameOptions.fov, 44);
    EXPECT_EQ(GameOptions.invertMouse, 0);
    EXPECT_EQ(GameOptions.antiAliasing, 1);
    EXPECT_EQ(GameOptions.distanceScale, 1);
    EXPECT_EQ(GameOptions.screenWidth, 70000 - 65536);
    EXPECT_EQ(GameOptions.maxSpeed, 4294967295u);
    EXPECT_EQ(GameOptions.fullScreen, 1);
    EXPECT_EQ(ReadErrorLog(), "");
}

TEST_F(OptionsFile, MalformedValueIsLoggedAndTheNextPairStillReads) {
    // The bad value is not swallowed: "InvertMouse" is tried as a value, then read as a key.
    EXPECT_TRUE(Read("FOV\nInvertMouse 0\nEnd 1\n"));
    EXPECT_EQ(Changed(), Lines{"InvertMouse 0"});
    EXPECT_EQ(ReadErrorLog(), "info: Error in int section of config/text/options on line 0 \n");
}

TEST_F(OptionsFile, OverlongTokensAreCutToTheWidth) {
    const std::string longName(100, 'n');
    const std::string longKey(70, 'K');
    // The rest of a cut token is dropped and not read as a key or value of its own, so "Language"
    // still gets its value. The cut key is reported twice, once for its length and once as
    // unknown.
    EXPECT_TRUE(Read("SwitchToChar 1\nPlayerName " + longName + "\n" + longKey + " x\nLanguage deutsch\nEnd 1\n"));
    EXPECT_EQ(std::string(GameOptions.playerName), std::string(63, 'n'));
    EXPECT_EQ(std::string(GameOptions.language), "deutsch");
    EXPECT_EQ(ReadErrorLog(),
              "info: Token cut to 63 characters in config/text/options on line 1 \n"
              "info: Token cut to 63 characters in config/text/options on line 2 \n"
              "info: Unknown option on line 2 \n");
}

TEST_F(OptionsFile, TextsWithBlanksOrNothingReadBackAsWrittenAndNoLaterPairShifts) {
    // Blanks, quotes, backslashes, control characters and the empty text would break a plain pair.
    // "plain" has to stay last, because the check after the loop reads the file of the final
    // round.
    const char* const texts[] = {"Ada Lovelace",   "",          "  two  blanks ", "\"quoted\"",
                                 "back\\slash \\", "tab\there", "line\nend\r",    "plain"};
    dir.WriteFile("config/text/.keep", "");
    for (const char* text : texts) {
        ResetOptions();
        SetOptionText(GameOptions.playerName, text);
        // The address and the control are written after the player name, so a name that took up
        // too many or too few tokens would spoil them.
        SetOptionText(GameOptions.serverUrl, "after.example");
        GameOptions.keyUse = 70;
        ASSERT_TRUE(WriteOptions());
        const std::string file = dir.ReadFile("config/text/options");
        ResetOptions();
        EXPECT_TRUE(ReadOptions());
        EXPECT_EQ(std::string(GameOptions.playerName), text) << file;
        EXPECT_EQ(std::string(GameOptions.serverUrl), "after.example") << file;
        EXPECT_EQ(GameOptions.keyUse, 70) << file;
        EXPECT_FALSE(ErrorLogContains("info: ")) << ReadErrorLog();
    }
    // A plain one-word text is written as before.
    EXPECT_NE(dir.ReadFile("config/text/options").find("\nPlayerName plain\n"), std::string::npos);
}

TEST_F(OptionsFile, AnUnclosedQuoteCostsOnlyItsOwnLine) {
    EXPECT_TRUE(Read("SwitchToChar 1\nPlayerName \"Ada Love\nServerURL host.example\nEnd 1\n"));
    // The damaged value is not stored, so the default remains.
    EXPECT_EQ(std::string(GameOptions.playerName), "Unknown");
    EXPECT_EQ(std::string(GameOptions.serverUrl), "host.example");
    EXPECT_EQ(ReadErrorLog(), "info: Error in String section of config/text/options on line 1 \n");
}

TEST_F(OptionsFile, DefaultsWithoutAFileWriteNothing) {
    // With no file to read the result is false, but the defaults are in place.
    EXPECT_FALSE(SetOptionDefaults());
    EXPECT_EQ(dir.ReadFile("config/text/options"), "");
    EXPECT_EQ(GameOptions.screenWidth, 1024);
}

TEST_F(OptionsFile, DefaultsWithAFileWriteItBackComplete) {
    dir.WriteFile("config/text/options", "ScreenWidth 1280\nScreenHeight 720\nEnd 1\n");
    EXPECT_TRUE(SetOptionDefaults());
    EXPECT_EQ(GameOptions.screenWidth, 1280);
    EXPECT_EQ(GameOptions.screenHeight, 720);
    const std::string text = dir.ReadFile("config/text/options");
    // The file given had no InvertMouse, so finding it here shows that the full set was written,
    // not just the pairs that were read.
    EXPECT_NE(text.find("ScreenWidth 1280\nScreenHeight 720\nInvertMouse 1\n"), std::string::npos);
    EXPECT_NE(text.find("\nThirdMouse 2\nEnd 1\n"), std::string::npos);
}

TEST_F(OptionsFile, WriteFailsCleanlyWithoutTheFolder) {
    EXPECT_FALSE(WriteOptions());
    EXPECT_EQ(ReadErrorLog(), "WARN: Unable to write config/text/options \n");
}

// The old file stays whole when the new one cannot be written: here its
// temporary name is taken by a directory that cannot be removed.
TEST_F(OptionsFile, AFailedWriteKeepsTheOldFile) {
    dir.WriteFile("config/text/options", "FOV 90\nEnd 1\n");
    // A file inside keeps the directory from being removed, so the temporary name stays taken.
    dir.WriteFile("config/text/options.tmp/held", "");
    GameOptions.fov = 60;
    EXPECT_FALSE(WriteOptions());
    EXPECT_EQ(ReadErrorLog(), "WARN: Unable to write config/text/options \n");
    EXPECT_EQ(dir.ReadFile("config/text/options"), "FOV 90\nEnd 1\n");
    // Another target has its own temporary name. That this write succeeds shows that only the
    // taken name stopped the first one, and that the new value was still in memory.
    EXPECT_TRUE(WriteOptionsFile("config/text/other"));
    EXPECT_NE(dir.ReadFile("config/text/other").find("\nFOV 60\n"), std::string::npos);
}

// A key's setting is kept in the record and in the file in one step.
TEST_F(OptionsFile, ASavedOptionChangesTheRecordAndTheFile) {
    dir.WriteFile("config/text/.keep", "");
    EXPECT_TRUE(ChangeSavedOption(&Options::fullScreen, 1));
    EXPECT_EQ(GameOptions.fullScreen, 1);
    EXPECT_EQ(Changed(), Lines({"FullScreen 1"}));
    GameOptions.fullScreen = 0;
    ASSERT_TRUE(ReadOptions());
    EXPECT_EQ(GameOptions.fullScreen, 1);
}

}  // namespace
