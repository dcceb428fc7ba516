#include "audio/openal_device.h"

#include <cstdio>

#include "audio/sound_local.h"
#include "core/error_log.h"
#include "defs/options.h"

OpenAlDevice Device;

namespace {

// Streamed in chunks of 2.5 s (ALURE counts them in microseconds) with three
// buffers queued, so a slow disk never starves the music.
constexpr ALsizei SongChunkMicroseconds = 2500000;
constexpr ALsizei SongBuffers = 3;

// Source 1's OpenAL name, for the end-of-play notification on ALURE's thread.
Relaxed<ALuint> MusicSourceName{0};

// Lists the devices ALURE knows, last to first, for the player's report.
void ReportDevices() {
    ALCsizei count = 0;
    const ALCchar** names = alureGetDeviceNames(AL_FALSE, &count);
    LogInfoInt("Sound Devices", count);
    for (ALCsizei i = count - 1; names && i >= 0; --i) std::printf("Audio dev %i: %s \n", i, names[i]);
    if (names) alureFreeDeviceNames(names);
}

// Called by ALURE on its own thread when a source it plays has finished.
void EndOfPlay(void*, ALuint source) {
    if (source == MusicSourceName) SourceEnded(MusicSource);
}

// Takes every source out of ALURE's play list before the sources go, so a
// later start (a second InitSound in the same process) finds none busy.
void ReleaseSources() {
    if (!Device.sourcesMade) return;
    for (ALuint source : Device.sources) alureStopSource(source, AL_FALSE);
    if (Device.stream) alureDestroyStream(Device.stream, 0, nullptr);
    Device.stream = nullptr;
    alGetError();
    alDeleteSources(SoundSourceCount, Device.sources.data());
    if (alGetError() != AL_NO_ERROR) LogWarning("Cannot selete sources");
    Device.sourcesMade = false;
}

bool GenerateSources() {
    alGetError();
    alGenSources(SoundSourceCount, Device.sources.data());
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        LogWarning("Unable to generate sources");
        LogInfoInt("ALErr:", error);
        Device.sources.fill(0);
        return false;
    }
    Device.sourcesMade = true;
    MusicSourceName = Device.sources[MusicSource];
    return true;
}

// Length in whole seconds, 0 when ALURE cannot tell.
uint16_t StreamSeconds(alureStream* stream) {
    const alureInt64 frames = alureGetStreamLength(stream);
    const ALsizei rate = alureGetStreamFrequency(stream);
    if (frames <= 0 || rate <= 0) return 0;
    const alureInt64 seconds = frames / rate;
    return static_cast<uint16_t>(seconds > 0xffff ? 0xffff : seconds);
}

}  // namespace

bool OpenSoundOutput() {
    Device = OpenAlDevice{};
    MusicSourceName = 0;
    if (!alureInitDevice(nullptr, nullptr)) {
        ReportDevices();
        return false;
    }
    Device.open = true;
    return true;
}

bool MakeSoundSources() {
    bool made = GenerateSources();
    if (!alureUpdateInterval(0.1f)) {
        LogWarning("Unable to set up sound update thread");
        made = false;
    }
    alureStreamSizeIsMicroSec(AL_TRUE);
    return made;
}

// Loads one file into a buffer shared by its pool.
bool LoadEffectBuffer(const std::string& path, int first, int last, bool looping) {
    const ALuint buffer = alureCreateBufferFromFile(path.c_str());
    if (buffer == AL_NONE) return false;
    Device.buffers[Device.bufferCount++] = buffer;
    if (!Device.sourcesMade) return true;
    for (int i = first; i <= last; ++i) {
        alSourcei(Device.sources[i], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(Device.sources[i], AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
    return true;
}

void CloseSoundOutput() {
    if (!Device.open) return;
    // ALURE's update thread goes first, so it touches nothing we delete.
    alureUpdateInterval(0.0f);
    ReleaseSources();
    if (Device.bufferCount > 0) alDeleteBuffers(Device.bufferCount, Device.buffers.data());
    Device.bufferCount = 0;
    if (!alureShutdownDevice()) LogWarning("Cannot stop sound device");
    Device.open = false;
}

bool ValidSource(int index) { return index >= 0 && index < SoundSourceCount && Device.sourcesMade; }

// ALURE refuses a source that is still in its play list, which is how a
// pool tells a busy source from a free one.
bool PlaySourceLocked(int index) {
    if (!ValidSource(index)) return false;
    return alurePlaySource(Device.sources[index], EndOfPlay, nullptr) == AL_TRUE;
}

void StopSourceLocked(int index) {
    if (!ValidSource(index)) return;
    if (!alureStopSource(Device.sources[index], AL_FALSE)) LogWarning("Cannot stop sound");
}

void SetSourceGainLocked(int index, float gain) {
    if (!ValidSource(index)) return;
    alSourcef(Device.sources[index], AL_GAIN, gain * GameOptions.soundVolume);
}

void SetSourcePitchLocked(int index, float pitch) {
    if (ValidSource(index)) alSourcef(Device.sources[index], AL_PITCH, pitch);
}

bool StreamSongLocked(const std::string& path, float gain, uint16_t& seconds) {
    if (!ValidSource(MusicSource)) return false;
    const ALuint source = Device.sources[MusicSource];
    if (Device.stream) {
        alureStopSource(source, AL_FALSE);
        alureDestroyStream(Device.stream, 0, nullptr);
        Device.stream = nullptr;
    }
    Device.stream = alureCreateStreamFromFile(path.c_str(), SongChunkMicroseconds, 0, nullptr);
    if (!Device.stream) {
        std::printf("%s: %s\n", path.c_str(), alureGetErrorString());
        return LogError("Cannot stream song");
    }
    alSourcef(source, AL_GAIN, gain);
    if (!alurePlaySourceStream(source, Device.stream, SongBuffers, 0, EndOfPlay, nullptr)) {
        return LogError("Cannot stream song for unknown reason");
    }
    seconds = StreamSeconds(Device.stream);
    return true;
}
