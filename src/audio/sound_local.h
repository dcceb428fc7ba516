// Inside the sound module: the OpenAL names and streaming state behind
// sound.h, and the unlocked forms of its operations. Everything here is
// guarded by SoundMutex except where a field says otherwise.
#pragma once

#include <AL/alure.h>

#include <array>
#include <mutex>
#include <string>

#include "audio/sound.h"

// Taken by every public operation. ALURE's update thread never takes it: the
// end-of-play notification touches only atomics, so ALURE's own lock (held
// while it notifies) and this one can never wait on each other.
extern std::mutex SoundMutex;

struct SoundDevice {
    bool open = false;                               // alureInitDevice succeeded
    bool sourcesMade = false;                        // the 64 sources exist
    std::array<ALuint, SoundSourceCount> sources{};  // OpenAL names, by table index
    std::array<ALuint, SoundSourceCount> buffers{};  // one per effect file, 0 = none
    int bufferCount = 0;
    alureStream* stream = nullptr;            // the music stream, if any
    std::array<std::string, MaxSongs> songs;  // song paths, songCount used
    bool songsStarted = false;                // the song step has run once
};

extern SoundDevice Device;
// Source 1's OpenAL name, for the end-of-play notification on ALURE's thread.
extern Relaxed<ALuint> MusicSourceName;

bool ValidSource(int index);
// The unlocked operations; the caller holds SoundMutex and sound is on.
bool PlaySourceLocked(int index);
bool PlayEffectLocked(int index, float pitch, float gainFactor);
void StopSourceLocked(int index);
void SetSourceGainLocked(int index, float gain);

// Called by ALURE when a source it plays has finished.
void EndOfPlay(void* userdata, ALuint source);

// Fills the song list from config/audio/music; false when it holds no song.
bool ScanMusicDirectory();
