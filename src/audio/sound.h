// Sound effects and music. All sounds live in one table of 64 sources;
// each effect file is bound to one source or to a pool of sources sharing its
// buffer, so copies of an effect can overlap. When sound is off (the
// DisableSound option, or a failed start-up) every operation does nothing.
// Every operation may be called from any thread.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

constexpr int SoundSourceCount = 64;
constexpr int MaxSongs = 32;

// Sources that other modules play by name (the table is in sound_system.cpp).
constexpr int MusicSource = 1;
constexpr int SwitchSound = 3;         // menu click
constexpr int SlowBreathingSound = 4;  // once at start-up
constexpr int JetStartSound = 45;
constexpr int JetLoopSound = 46;
constexpr int JetStopSound = 47;
constexpr int AirlockSound = 48;  // grabbing and letting go of a wall

// The thruster sound's states.
constexpr uint8_t ThrusterIdle = 0;
constexpr uint8_t ThrusterStarting = 1;
constexpr uint8_t ThrusterRunning = 2;
constexpr uint8_t ThrusterStopping = 4;

// What the rest of the game may read of the sound system. The fields are
// written under the module's own lock; reading them needs none.
struct SoundState {
    Relaxed<uint8_t> soundOff{1};        // every operation returns at once while set
    Relaxed<uint8_t> deviceMissing{0};   // no sound device could be opened: the game runs silent
    Relaxed<uint8_t> musicOff{1};        // the music directory gave no song
    Relaxed<uint8_t> musicPlaying{0};    // set by a song start, cleared when source 1 ends
    Relaxed<uint16_t> songCount{0};      // paths found in config/audio/music, at most MaxSongs
    Relaxed<int8_t> designatedSong{-1};  // index of "Velloran-InversionRoll.ogg", -1 when absent
    Relaxed<int32_t> lastSong{0};        // index of the last song started
    Relaxed<uint8_t> thrusterState{ThrusterIdle};
    Relaxed<double> thrusterTime{0};  // seconds on the game's timer
};

extern SoundState Sound;

// Opens the default device, makes the 64 sources, loads every effect file and
// scans the music directory, then plays the start-up breath. Returns 1 on
// success or when DisableSound is set, 0 when no device could be opened.
int InitSound();
// Releases what InitSound acquired. Safe to call when sound is off.
void ShutdownSound();

// Starts the source with the end-of-play notification; false when it is
// still playing, out of range or sound is off.
bool PlaySource(int index);
// Gain = gainFactor * SoundVolume, then pitch, then PlaySource.
bool PlayEffect(int index, float pitch, float gainFactor);
void StopSource(int index);
// Gain = gain * SoundVolume.
void SetSourceGain(int index, float gain);

// The four groups of placement sounds, each a pool with its own gain.
enum class PlaceSoundGroup : uint8_t { Soft, Medium, Hard, Metal };
// Tries each source of the group's pool in turn; when every one is busy,
// writes the group's warning line ("Ran out of SoftPlace sounds", ...).
// Removal plays the same pool at a lower pitch.
bool PlayPlacementSound(PlaceSoundGroup group, float pitch = 1.0f);

// Starts song `index` (or a random one other than the last, for a negative
// index) on source 1. Returns its length in whole seconds, 0 when none started.
uint16_t PlaySong(int index);
// The songs of the loop that owns them: the first run starts the designated
// track and answers 180 s plus its length; later runs start a random track
// and answer a pause of 120 to 359 s plus its length.
double SongStep();

// Start-up step: the jets are idle.
void ResetThrusterSound();
// Every 0.033 s: start, loop and stop the jet sounds as the jets go on and off.
// The jets are on while a movement key drives the player (moving), or while
// dampening (mode 1 or 2) still has speed to take away.
void UpdateThrusterSound(double now, bool moving, uint8_t dampeningMode, int32_t speed, float thrustLevel);
