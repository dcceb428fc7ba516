// A real sound output for sound tests, recording everything the game plays
// into recording.wav in the test's own directory: OpenAL Soft's wave back
// end for the Linux output (sound_fixture_openal.cpp), the mixer's wave file
// for the game's own mixer (sound_fixture_mixer.cpp). The same tests run on
// both, and the helpers here measure the recording.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

// A recording folded to one channel (the mean of its channels).
struct Recording {
    int rate = 0;
    std::vector<float> samples;

    // Root mean square over [from, to) seconds; 0 for an empty range.
    double Rms(double from, double to) const;
    // Amplitude of a sine of `hz` over [from, to) seconds (Goertzel).
    double ToneAmplitude(double hz, double from, double to) const;
    double Seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

// Reads a RIFF/WAVE file of 16-bit PCM or 32-bit float samples. A file
// whose sizes were never written (a device that was not closed) is read to
// its end. Empty when the file is missing or not a wave file.
Recording ReadRecording(const std::string& path);

// RMS of an Ogg Vorbis file over [from, to) seconds, folded to one channel.
double OggRms(const std::string& path, double from, double to);

// A tone for a fixture sound: frequency 0 writes silence.
struct Tone {
    double hz;
    double seconds;
};

// A frequency with a whole number of cycles in one mix period of the test
// device: copies of it started in different periods add up instead of
// cancelling each other out.
double MixAlignedHz(int cyclesPerPeriod);

// Writes a mono 16-bit wave file of a sine at half of full scale. The decoder
// goes by content, so fixtures may carry the game's .ogg names.
void WriteToneFile(const std::string& path, const Tone& tone);

// Where the recording goes: the output, once opened, writes recording.wav
// in the directory at the rate of 44100 frames a second, mixing in periods of
// 1024 frames.
void RecordTheOutput(const TempDir& dir);

// The open device's clock: the seconds of sound it has mixed, which is how
// far its recording has got; 0 when no device is open. The wave back end
// keeps pace with the wall clock only while it gets a processor, so tests
// place what they measure by this clock instead of by sleeping.
double MixedSeconds();
// Asks `done` every `poll` until it answers true; false after a minute, a
// limit that only ends a hung test.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds poll = std::chrono::milliseconds(5));
// Waits until the device has mixed `seconds` of sound in all; a failure
// when it has not within WaitUntil's limit.
void WaitUntilMixed(double seconds);
// Where in the recording source `index` of the sound table began playing,
// from its offset and the device clock read together; -1 when it is not
// playing.
double SourceStartSeconds(int index);

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every effect file of the game under config/audio/sounds/, silent and
    // short unless `tones` names it, leaving out the files in `missing`.
    void WriteEffectFixtures(const std::map<std::string, Tone>& tones, const std::vector<std::string>& missing = {});
    void WriteMusicFixture(const std::string& name, const Tone& tone);
    // Shuts sound down (which closes the recording) and reads it; a copy
    // goes to the folder QUARNEL_KEEP_RECORDINGS names, if any.
    Recording StopAndRecord();
    bool RecordingExists() const;

    TempDir dir;
};

// The effect files the game loads.
const std::vector<std::string>& EffectFileNames();
