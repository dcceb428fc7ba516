/*
 * Starts, stops and sets the volume of numbered OpenAL sources. The public calls take SoundMutex,
 * check that sound is on and pass on to the Locked functions. Code that already holds the mutex
 * must call the Locked ones itself, because one thread cannot take a std::mutex twice. Placement
 * sounds go through pools of sources, so that several can overlap.
 */
#include "audio/sound_local.h"
#include "core/error_log.h"
#include "defs/options.h"

bool ValidSource(int index) { return index >= 0 && index < SoundSourceCount && Device.sourcesMade; }

// ALURE refuses a source that is still in its play list, which is how a
// pool tells a busy source from a free one.
bool PlaySourceLocked(int index) {
    if (!ValidSource(index)) return false;
    return alurePlaySource(Device.sources[index], EndOfPlay, nullptr) == AL_TRUE;
}

bool PlayEffectLocked(int index, float pitch, float gainFactor) {
    if (!ValidSource(index)) return false;
    // Gain and pitch are set before the start, so the sound begins with them.
    alSourcef(Device.sources[index], AL_GAIN, gainFactor * GameOptions.soundVolume);
    alSourcef(Device.sources[index], AL_PITCH, pitch);
    return PlaySourceLocked(index);
}

void StopSourceLocked(int index) {
    if (!ValidSource(index)) return;
    if (!alureStopSource(Device.sources[index], AL_FALSE)) LogWarning("Cannot stop sound");
}

void SetSourceGainLocked(int index, float gain) {
    if (!ValidSource(index)) return;
    alSourcef(Device.sources[index], AL_GAIN, gain * GameOptions.soundVolume);
}

// Runs without SoundMutex. Effects end here too, so only the music source may clear musicPlaying.
void EndOfPlay(void*, ALuint source) {
    if (Sound.musicPlaying && source == MusicSourceName) Sound.musicPlaying = 0;
}

bool PlaySource(int index) {
    std::lock_guard<std::mutex> hold(SoundMutex);
    return !Sound.soundOff && PlaySourceLocked(index);
}

bool PlayEffect(int index, float pitch, float gainFactor) {
    std::lock_guard<std::mutex> hold(SoundMutex);
    return !Sound.soundOff && PlayEffectLocked(index, pitch, gainFactor);
}

void StopSource(int index) {
    std::lock_guard<std::mutex> hold(SoundMutex);
    if (!Sound.soundOff) StopSourceLocked(index);
}

void SetSourceGain(int index, float gain) {
    std::lock_guard<std::mutex> hold(SoundMutex);
    if (!Sound.soundOff) SetSourceGainLocked(index, gain);
}

namespace {

struct PlaceSoundPool {
    int first;
    int last;
    float gainFactor;
    const char* exhausted;  // warning line when every source is busy
};

// Indexed by PlaceSoundGroup, so the rows follow its order; the ranges must match those in
// EffectSlots, which bind the sound files.
constexpr PlaceSoundPool PlacePools[] = {
    {17, 22, 0.4f, "Ran out of SoftPlace sounds"},
    {23, 28, 0.5f, "Ran out of MediumPlace sounds"},
    {29, 34, 0.6f, "Ran out of HardPlace sounds"},
    {35, 44, 0.6f, "Ran out of MetalPlace sounds"},
};

}  // namespace

bool PlayPlacementSound(PlaceSoundGroup group, float pitch) {
    const PlaceSoundPool& pool = PlacePools[static_cast<int>(group)];
    {
        std::lock_guard<std::mutex> hold(SoundMutex);
        if (Sound.soundOff) return false;
        // In the pool 29 to 34, with 29 and 30 busy, the sound plays on 31.
        for (int i = pool.first; i <= pool.last; ++i) {
            if (PlayEffectLocked(i, pitch, pool.gainFactor)) return true;
        }
    }
    LogWarning(pool.exhausted);
    return false;
}
