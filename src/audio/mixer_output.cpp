#include "audio/mixer_output.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "audio/device_output.h"
#include "audio/sound_local.h"
#include "audio/wave_recording.h"
#include "core/error_log.h"
#include "defs/options.h"

Mixer SoundMixer;

namespace {

constexpr int OutputRate = 44100;
constexpr double SongChunkSeconds = 2.5;
constexpr int SongChunksAhead = 3;
constexpr auto StreamInterval = std::chrono::milliseconds(100);

enum class Output { None, Device, Recording };
Output OpenOutput = Output::None;  // guarded by SoundMutex
WaveRecording Recording;

// The song being decoded, and the thread that keeps it ahead of the mix.
// StreamMutex is taken after SoundMutex and before the mixer's lock.
std::mutex StreamMutex;
std::condition_variable StreamWake;
SoundFile Song;  // no decoder when no song streams
bool StreamStop = false;
std::thread StreamThread;

size_t ChunkFrames(const SoundFile& file) { return static_cast<size_t>(SongChunkSeconds * file.rate); }

// One chunk more of the song onto source 1; the file is let go at its end,
// or when the source no longer plays it.
void FeedSongLocked() {
    if (!Song.decoder || StreamFramesAhead(SoundMixer, MusicSource) >= ChunkFrames(Song) * (SongChunksAhead - 1))
        return;
    std::vector<float> samples;
    const size_t chunk = ChunkFrames(Song);
    const bool ended = ReadSoundFrames(Song, samples, chunk) < chunk;
    if (!FeedStreamVoice(SoundMixer, MusicSource, samples, ended) || ended) Song = SoundFile{};
}

void StreamSongs() {
    std::unique_lock<std::mutex> hold(StreamMutex);
    while (!StreamWake.wait_for(hold, StreamInterval, [] { return StreamStop; })) FeedSongLocked();
}

}  // namespace

bool OpenSoundOutput() {
    CloseSoundOutput();  // a second start in one process begins afresh
    ResetMixer(SoundMixer, OutputRate, SourceEnded);
    const char* file = std::getenv("QUARNEL_SOUND_RECORDING");
    if (file != nullptr && *file != '\0') {
        if (!StartWaveRecording(Recording, file, SoundMixer)) {
            LogInfoText("Cannot create the sound recording", file);
            return false;
        }
        OpenOutput = Output::Recording;
        return true;
    }
    if (!OpenDeviceOutput(SoundMixer)) return false;
    OpenOutput = Output::Device;
    return true;
}

bool MakeSoundSources() {
    std::lock_guard<std::mutex> hold(StreamMutex);
    StreamStop = false;
    StreamThread = std::thread(StreamSongs);
    return true;
}

bool LoadEffectBuffer(const std::string& path, int first, int last, bool looping) {
    auto clip = std::make_shared<SoundClip>();
    if (!LoadSoundClip(path, *clip)) return false;
    for (int i = first; i <= last; ++i) SetVoiceClip(SoundMixer, i, clip, looping);
    return true;
}

void CloseSoundOutput() {
    if (OpenOutput == Output::None) return;
    {
        std::lock_guard<std::mutex> hold(StreamMutex);
        StreamStop = true;
        Song = SoundFile{};
    }
    StreamWake.notify_all();
    if (StreamThread.joinable()) StreamThread.join();
    if (OpenOutput == Output::Recording) StopWaveRecording(Recording);
    else CloseDeviceOutput();
    OpenOutput = Output::None;
    ResetMixer(SoundMixer, OutputRate, nullptr);
}

bool ValidSource(int index) { return index >= 0 && index < SoundSourceCount && OpenOutput != Output::None; }

bool PlaySourceLocked(int index) { return ValidSource(index) && StartVoice(SoundMixer, index); }

void StopSourceLocked(int index) {
    if (ValidSource(index)) StopVoice(SoundMixer, index);
}

void SetSourceGainLocked(int index, float gain) {
    if (ValidSource(index)) SetVoiceGain(SoundMixer, index, gain * GameOptions.soundVolume);
}

void SetSourcePitchLocked(int index, float pitch) {
    if (ValidSource(index)) SetVoicePitch(SoundMixer, index, pitch);
}

bool StreamSongLocked(const std::string& path, float gain, uint16_t& seconds) {
    std::lock_guard<std::mutex> hold(StreamMutex);
    StopVoice(SoundMixer, MusicSource);
    Song = SoundFile{};
    SoundFile file;
    if (!OpenSoundFile(path, file)) {
        std::printf("%s: %s\n", path.c_str(), "not an Ogg Vorbis or wave file the game reads");
        return LogError("Cannot stream song");
    }
    SoundClip first{file.rate, file.channels, {}};
    const size_t wanted = ChunkFrames(file) * SongChunksAhead;
    const bool ended = ReadSoundFrames(file, first.samples, wanted) < wanted;
    if (first.Frames() == 0) return LogError("Cannot stream song for unknown reason");
    SetVoiceGain(SoundMixer, MusicSource, gain);
    StartStreamVoice(SoundMixer, MusicSource, std::move(first), ended);
    const int64_t whole = file.frames / file.rate;
    seconds = static_cast<uint16_t>(whole > 0xffff ? 0xffff : whole);
    if (!ended) Song = std::move(file);
    return true;
}
