#include "audio/sound_local.h"
#include "core/error_log.h"

bool PlayEffectLocked(int index, float pitch, float gainFactor) {
    if (!ValidSource(index)) return false;
    SetSourceGainLocked(index, gainFactor);
    SetSourcePitchLocked(index, pitch);
    return PlaySourceLocked(index);
}

void SourceEnded(int index) {
    if (Sound.musicPlaying && index == MusicSource) Sound.musicPlaying = 0;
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
