#include "audio/sound_fixture.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/sound.h"
#include "core/error_log.h"
#include "defs/options.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
// This rate, the period below and the file name repeat values in WaveConfig and have to change
// together with it: MixAlignedHz relies on the first two, and StopAndRecord looks for the third.
constexpr int FixtureRate = 44100;
constexpr int MixPeriod = 1024;
constexpr const char* RecordingFile = "recording.wav";

// Copies the bytes instead of casting the pointer, because a chunk field may sit at an unaligned
// address. The value takes the host's byte order, which matches RIFF on little-endian machines.
// Callers must make sure the bytes lie inside the string.
uint32_t ReadU32(const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

uint16_t ReadU16(const std::string& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

void PutU32(std::string& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void PutU16(std::string& b, uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); }

struct WaveFormat {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    bool isFloat = false;
};

// The offsets count from the chunk body: tag at 0, channel count at 2, rate at 4, bits per sample
// at 14. A body under 16 bytes gives the zeroed format, from which FoldSamples produces no
// samples.
WaveFormat ParseFormat(const std::string& b, size_t at, uint32_t size) {
    WaveFormat f;
    if (size < 16) return f;
    uint16_t tag = ReadU16(b, at);
    f.channels = ReadU16(b, at + 2);
    f.rate = static_cast<int>(ReadU32(b, at + 4));
    f.bits = ReadU16(b, at + 14);
    // WAVE_FORMAT_EXTENSIBLE keeps the real tag at the head of its sub-format.
    if (tag == 0xfffe && size >= 26) tag = ReadU16(b, at + 24);
    f.isFloat = tag == 3;
    return f;
}

// Steps through whole frames, so a partial frame at the end is dropped. With 16-bit stereo a frame
// is 4 bytes, and 10 bytes of data give 2 samples.
void FoldSamples(const std::string& b, size_t at, size_t length, const WaveFormat& f, Recording& out) {
    const size_t width = static_cast<size_t>(f.bits / 8);
    const size_t frame = width * static_cast<size_t>(f.channels);
    // Without a usable format the frame size is 0, and the loop below would never advance.
    if (frame == 0) return;
    for (size_t pos = at; pos + frame <= at + length; pos += frame) {
        double sum = 0;
        for (int c = 0; c < f.channels; ++c) {
            const size_t p = pos + static_cast<size_t>(c) * width;
            if (f.isFloat && width == 4) {
                float v;
                std::memcpy(&v, b.data() + p, 4);
                sum += v;
            } else if (!f.isFloat && width == 2) {
                // The cast brings the sign back before scaling: 0xC000 becomes -16384 and then
                // -0.5.
                sum += static_cast<int16_t>(ReadU16(b, p)) / 32768.0;
            }
        }
        out.samples.push_back(static_cast<float>(sum / f.channels));
    }
}

}  // namespace

double Recording::Rms(double from, double to) const {
    // Times become sample indices, clamped to the recording: at 44100 Hz, 0.1 to 1.5 s covers
    // samples 4410 up to but not including 66150. A rate of 0 makes both ends 0 and so returns 0.
    const size_t first = static_cast<size_t>(std::max(0.0, from) * rate);
    const size_t last = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to) * rate));
    if (first >= last) return 0;
    double sum = 0;
    for (size_t i = first; i < last; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(last - first));
}

double Recording::ToneAmplitude(double hz, double from, double to) const {
    const size_t first = static_cast<size_t>(std::max(0.0, from) * rate);
    const size_t last = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to) * rate));
    if (first >= last) return 0;
    const double coefficient = 2 * std::cos(2 * Pi * hz / rate);
    double s1 = 0, s2 = 0;
    for (size_t i = first; i < last; ++i) {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(last - first);
}

Recording ReadRecording(const std::string& path) {
    Recording out;
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return out;
    WaveFormat format;
    // The format chunk has to come before the data chunk, since the samples are folded with
    // whatever format is known by then and the walk ends there.
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        uint32_t size = ReadU32(b, at + 4);
        const size_t body = at + 8;
        // The size is cut to the bytes present, so a truncated chunk fails ParseFormat's length
        // check instead of being read past the end.
        if (id == "fmt ")
            format = ParseFormat(b, body, std::min<uint32_t>(size, static_cast<uint32_t>(b.size() - body)));
        if (id == "data") {
            if (size == 0 || body + size > b.size()) size = static_cast<uint32_t>(b.size() - body);
            out.rate = format.rate;
            FoldSamples(b, body, size, format, out);
            break;
        }
        // RIFF pads chunks to an even length: a body of 5 bytes is followed by one pad byte.
        at = body + size + (size & 1);
    }
    return out;
}

double OggRms(const std::string& path, double from, double to) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return 0;
    const vorbis_info* info = ov_info(&file, -1);
    const long first = static_cast<long>(from * info->rate);
    const long last = static_cast<long>(to * info->rate);
    long frame = 0;
    double sum = 0;
    long counted = 0;
    float** pcm;
    int section;
    long n;
    // The decoder returns the frames it delivered, 0 at the end and a negative value on an error,
    // so either of the last two ends the loop. The frame counter runs on across calls, which keeps
    // the time range independent of how the decoder splits its blocks.
    while ((n = ov_read_float(&file, &pcm, 4096, &section)) > 0) {
        for (long i = 0; i < n; ++i, ++frame) {
            if (frame < first || frame >= last) continue;
            double v = 0;
            for (int c = 0; c < info->channels; ++c) v += pcm[c][i];
            v /= info->channels;
            sum += v * v;
            ++counted;
        }
    }
    ov_clear(&file);
    return counted ? std::sqrt(sum / static_cast<double>(counted)) : 0;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds poll) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}

void WaitUntilMixed(double seconds) {
    EXPECT_TRUE(WaitUntil([seconds] { return MixedSeconds() >= seconds; }))
        << "the device mixed " << MixedSeconds() << " s of the " << seconds << " s waited for";
}

// 12 cycles give 12 * 44100 / 1024, about 516.8 Hz.
double MixAlignedHz(int cyclesPerPeriod) { return static_cast<double>(cyclesPerPeriod) * FixtureRate / MixPeriod; }

void WriteToneFile(const std::string& path, const Tone& tone) {
    const uint32_t frames = static_cast<uint32_t>(tone.seconds * FixtureRate);
    std::string b = "RIFF";
    PutU32(b, 36 + frames * 2);
    b += "WAVEfmt ";
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, 1);
    PutU32(b, FixtureRate);
    PutU32(b, FixtureRate * 2);
    PutU16(b, 2);
    PutU16(b, 16);
    b += "data";
    PutU32(b, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2 * Pi * tone.hz * i / FixtureRate);
        PutU16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << b;
}

const std::vector<std::string>& EffectFileNames() {
    static const std::vector<std::string> names = {
        "impact.ogg",     "switch.ogg",   "slowbreathing.ogg", "fastbreathing.ogg", "heart1.ogg",
        "heart2.ogg",     "heart3.ogg",   "heart4.ogg",        "heart5.ogg",        "laser1.ogg",
        "laser2.ogg",     "laser3.ogg",   "placesoft.ogg",     "placemedium.ogg",   "placehard.ogg",
        "placemetal.ogg", "suitjet1.ogg", "suitjet2.ogg",      "suitjet3.ogg",      "airlock1.ogg",
        "airlock2.ogg",   "no.ogg",       "organicairlock.ogg"};
    return names;
}

void SoundTest::SetUp() {
    RecordTheOutput(dir);
    ErrorLogInit();
    GameOptions.disableSound = 0;
    GameOptions.soundVolume = 1.0f;
    GameOptions.musicVolume = 0.7f;
}

// Also runs after a test that failed early or has already called StopAndRecord, so ShutdownSound
// can be called twice in one test.
void SoundTest::TearDown() { ShutdownSound(); }

void SoundTest::WriteEffectFixtures(const std::map<std::string, Tone>& tones, const std::vector<std::string>& missing) {
    for (const std::string& name : EffectFileNames()) {
        // Being listed as missing wins over having a tone.
        if (std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
        const auto tone = tones.find(name);
        WriteToneFile(dir.path() + "/config/audio/sounds/" + name, tone != tones.end() ? tone->second : Tone{0, 0.05});
    }
}

void SoundTest::WriteMusicFixture(const std::string& name, const Tone& tone) {
    WriteToneFile(dir.path() + "/config/audio/music/" + name, tone);
}

Recording SoundTest::StopAndRecord() {
    ShutdownSound();
    const std::string recording = dir.path() + "/" + RecordingFile;
    // Kept for comparing outputs by ear or with sox (tools/windows/compare_recordings.sh).
    if (const char* keep = std::getenv("QUARNEL_KEEP_RECORDINGS")) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(recording,
                                   std::string(keep) + "/" + test->test_suite_name() + "." + test->name() + ".wav",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return ReadRecording(recording);
}

bool SoundTest::RecordingExists() const { return std::filesystem::exists(dir.path() + "/" + RecordingFile); }
