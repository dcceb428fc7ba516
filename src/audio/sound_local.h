// Inside the sound module: the state behind sound.h that every output
// shares, and the operations each output (OpenAL Soft on Linux, the game's
// own mixer on Windows) implements. Everything here is guarded by
// SoundMutex except where a field says otherwise.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "audio/sound.h"

// Taken by every public operation. An output's own threads never take it:
// the end-of-play notification touches only atomics, so an output's lock
// (held while it notifies) and this one can never wait on each other.
extern std::mutex SoundMutex;

struct SongList {
    std::array<std::string, MaxSongs> songs;  // song paths, Sound.songCount used
    bool songsStarted = false;                // the song step has run once
};

extern SongList Songs;

// The sound table's unlocked operations; the caller holds SoundMutex and
// sound is on.
bool PlayEffectLocked(int index, float pitch, float gainFactor);
// Tells the rest of the game that source `index` has finished playing; safe
// on any thread, as it touches only atomics.
void SourceEnded(int index);
// Fills the song list from config/audio/music; false when it holds no song.
bool ScanMusicDirectory();

// What each output implements. Each one logs its own failures.
// Opens the default device; false (after listing the devices there are) when none opens.
bool OpenSoundOutput();
// Makes the 64 sources and the background updates; false switches sound off.
bool MakeSoundSources();
// Decodes one effect file into a buffer that sources first to last play.
bool LoadEffectBuffer(const std::string& path, int first, int last, bool looping);
// Stops every source and releases the device; nothing when none is open.
void CloseSoundOutput();
bool ValidSource(int index);
bool PlaySourceLocked(int index);  // false while the source still plays
void StopSourceLocked(int index);
void SetSourceGainLocked(int index, float gain);  // gain times SoundVolume
void SetSourcePitchLocked(int index, float pitch);
// Replaces the music stream on source 1 with the file at `path`, played at
// `gain`, and gives its length in whole seconds (0 when unknown). False,
// after its error line, when it could not start.
bool StreamSongLocked(const std::string& path, float gain, uint16_t& seconds);
