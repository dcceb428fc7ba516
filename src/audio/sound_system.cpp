/*
 * Brings the sound device up and down and holds the sound module's shared state. InitSound opens
 * the device, makes the sources, starts ALURE's update thread, binds the effect files to their
 * sources and then scans for music; ShutdownSound stops the thread first, then releases sources,
 * buffers and device. Both hold SoundMutex throughout. A step that fails after the device is open
 * only sets soundOff or musicOff, so ShutdownSound still has handles to release.
 */
#include <cstdio>

#include "audio/sound_local.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "defs/options.h"

SoundState Sound;
std::mutex SoundMutex;
SoundDevice Device;
// A copy of the music source's name, which EndOfPlay compares without taking SoundMutex.
Relaxed<ALuint> MusicSourceName{0};

namespace {

// One effect file and the sources that play it (a range is a pool).
struct EffectSlot {
    int first;
    int last;
    const char* file;
    bool looping;
};

// Sources 0 and 60 to 63 are unused, source 1 carries the music stream.
constexpr EffectSlot EffectSlots[] = {
    {2, 2, "impact.ogg", false},           {3, 3, "switch.ogg", false},
    {4, 4, "slowbreathing.ogg", false},    {5, 5, "fastbreathing.ogg", false},
    {6, 6, "heart1.ogg", false},           {7, 7, "heart2.ogg", false},
    {8, 8, "heart3.ogg", false},           {9, 9, "heart4.ogg", true},
    {10, 10, "heart5.ogg", true},          {11, 11, "laser1.ogg", false},
    {12, 12, "laser2.ogg", false},         {13, 16, "laser3.ogg", false},
    {17, 22, "placesoft.ogg", false},      {23, 28, "placemedium.ogg", false},
    {29, 34, "placehard.ogg", false},      {35, 44, "placemetal.ogg", false},
    {45, 45, "suitjet1.ogg", false},       {46, 46, "suitjet2.ogg", true},
    {47, 47, "suitjet3.ogg", false},       {48, 49, "airlock1.ogg", false},
    {50, 51, "airlock2.ogg", false},       {52, 57, "no.ogg", false},
    {58, 59, "organicairlock.ogg", false},
};

constexpr const char* SoundDirectory = "config/audio/sounds/";

// Handles in Device are forgotten here, not released, so an open device has to go through
// ShutdownSound before the next start. The thruster fields are left to ResetThrusterSound.
void ClearState() {
    Sound.soundOff = 0;
    Sound.deviceMissing = 0;
    Sound.musicOff = 0;
    Sound.musicPlaying = 0;
    Sound.songCount = 0;
    Sound.designatedSong = -1;
    Sound.lastSong = 0;
    Device = SoundDevice{};
    MusicSourceName = 0;
}

// Lists the devices ALURE knows, last to first, for the player's report.
void ReportDevices() {
    ALCsizei count = 0;
    const ALCchar** names = alureGetDeviceNames(AL_FALSE, &count);
    LogInfoInt("Sound Devices", count);
    for (ALCsizei i = count - 1; names && i >= 0; --i) std::printf("Audio dev %i: %s \n", i, names[i]);
    if (names) alureFreeDeviceNames(names);
}

void MakeSources() {
    // Drops any older error, so the check below speaks of alGenSources alone.
    alGetError();
    alGenSources(SoundSourceCount, Device.sources.data());
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        Sound.soundOff = 1;
        LogWarning("Unable to generate sources");
        LogInfoInt("ALErr:", error);
        Device.sources.fill(0);
        return;
    }
    Device.sourcesMade = true;
    MusicSourceName = Device.sources[MusicSource];
}

// Loads one file into a buffer shared by its pool; false when it cannot be decoded.
bool LoadEffect(const EffectSlot& slot) {
    const std::string path = DataPath(std::string(SoundDirectory) + slot.file);
    const ALuint buffer = alureCreateBufferFromFile(path.c_str());
    if (buffer == AL_NONE) {
        LogWarning("Could not make audio buffer from file");
        LogInfoText("Sound file:", path.c_str());
        return false;
    }
    // Recorded even when there are no sources to bind, so ShutdownSound deletes it.
    Device.buffers[Device.bufferCount++] = buffer;
    if (!Device.sourcesMade) return true;
    // The slot 13 to 16, for instance, puts one buffer on four sources, so laser3.ogg can overlap
    // itself four times.
    for (int i = slot.first; i <= slot.last; ++i) {
        alSourcei(Device.sources[i], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(Device.sources[i], AL_LOOPING, slot.looping ? AL_TRUE : AL_FALSE);
    }
    return true;
}

// Stops at the first file that fails; buffers loaded before it stay in Device until ShutdownSound.
void LoadEffects() {
    for (const EffectSlot& slot : EffectSlots) {
        if (!LoadEffect(slot)) {
            Sound.soundOff = 1;
            LogWarning("Could not load audio files");
            return;
        }
    }
}

// Takes every source out of ALURE's play list before the sources go, so a
// later start (a second InitSound in the same process) finds none busy.
void ReleaseSources() {
    if (!Device.sourcesMade) return;
    // AL_FALSE keeps ALURE from calling EndOfPlay for these stops.
    for (ALuint source : Device.sources) alureStopSource(source, AL_FALSE);
    if (Device.stream) alureDestroyStream(Device.stream, 0, nullptr);
    Device.stream = nullptr;
    alGetError();
    alDeleteSources(SoundSourceCount, Device.sources.data());
    if (alGetError() != AL_NO_ERROR) LogWarning("Cannot selete sources");
    Device.sourcesMade = false;
}

}  // namespace

// Answers 0 only when no device opens; sound turned off by the options or by a later failure still
// answers 1.
int InitSound() {
    std::lock_guard<std::mutex> hold(SoundMutex);
    ClearState();
    if (GameOptions.disableSound) {
        Sound.soundOff = 1;
        return 1;
    }
    if (!alureInitDevice(nullptr, nullptr)) {
        ReportDevices();
        Sound.soundOff = 1;
        Sound.deviceMissing = 1;
        LogWarning("Could not initialize sound device");
        return 0;
    }
    Device.open = true;
    MakeSources();
    // ALURE checks its sources every 0.1 seconds on a thread of its own, from which EndOfPlay is
    // called.
    if (!alureUpdateInterval(0.1f)) {
        Sound.soundOff = 1;
        LogWarning("Unable to set up sound update thread");
    }
    LoadEffects();
    if (!ScanMusicDirectory()) {
        Sound.musicOff = 1;
        LogWarning("Could not load music files");
    }
    if (Sound.soundOff) return 1;
    PlayEffectLocked(SlowBreathingSound, 1.0f, 0.03f);
    return 1;
}

void ShutdownSound() {
    std::lock_guard<std::mutex> hold(SoundMutex);
    Sound.soundOff = 1;
    Sound.deviceMissing = 0;  // until a start tells afresh
    // Nothing was opened after a disabled or failed start, and a second shutdown also ends here.
    if (!Device.open) return;
    // ALURE's update thread goes first, so it touches nothing we delete.
    alureUpdateInterval(0.0f);
    ReleaseSources();
    // OpenAL does not delete a buffer that a source still holds, so the sources go first.
    if (Device.bufferCount > 0) alDeleteBuffers(Device.bufferCount, Device.buffers.data());
    Device.bufferCount = 0;
    if (!alureShutdownDevice()) LogWarning("Cannot stop sound device");
    Device.open = false;
}
