// The game's own mixer, for outputs that take finished samples (the
// Windows sound device, a wave file): 64 voices, one per source of the
// sound table, mixed into stereo floats. It does what the Linux output gets
// from OpenAL Soft for the way the game uses its sources: a gain clamped to
// [0, 1], a pitch, looping, and a source at the listener (the game never
// moves one), where the inverse-distance rule gives full gain and a mono
// sound sits in the middle, at OpenAL Soft's 0.5957 of it on each side. A
// stereo sound keeps its sides. The mix is clamped to full scale. Samples are resampled to the output rate linearly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "audio/sound.h"
#include "audio/sound_file.h"

struct MixerVoice {
    std::shared_ptr<const SoundClip> clip;  // an effect's buffer, shared by its pool
    SoundClip streamed;                     // a stream's decoded samples not yet dropped
    bool isStream = false;
    bool streamEnded = false;  // the stream's file has no more samples to come
    bool looping = false;
    bool playing = false;
    float gain = 1.0f;
    float pitch = 1.0f;
    double position = 0;      // frames into its samples
    uint64_t startFrame = 0;  // the output frame it began at
};

struct Mixer {
    std::mutex lock;  // guards every field; taken by each operation
    int rate = 44100;
    uint64_t mixedFrames = 0;  // output frames mixed since the output opened
    std::array<MixerVoice, SoundSourceCount> voices;
    void (*ended)(int index) = nullptr;  // a voice played to its end; called under the lock
};

// Every voice silent and empty, the clock at 0, at the output's rate.
void ResetMixer(Mixer& mixer, int rate, void (*ended)(int index));
void SetVoiceClip(Mixer& mixer, int index, std::shared_ptr<const SoundClip> clip, bool looping);
// Starts a voice from its beginning; false while it still plays or has no sound.
bool StartVoice(Mixer& mixer, int index);
void StopVoice(Mixer& mixer, int index);
void SetVoiceGain(Mixer& mixer, int index, float gain);
void SetVoicePitch(Mixer& mixer, int index, float pitch);
// Puts a stream's first samples on a voice and starts it.
void StartStreamVoice(Mixer& mixer, int index, SoundClip first, bool ended);
// Adds samples decoded since; drops those played. False when the voice no
// longer plays that stream.
bool FeedStreamVoice(Mixer& mixer, int index, const std::vector<float>& samples, bool ended);
// Frames a stream voice holds ahead of what it has played; 0 when it is none.
size_t StreamFramesAhead(Mixer& mixer, int index);
// Mixes `frames` stereo frames into out (2 * frames floats, each in [-1, 1])
// and moves the clock on.
void MixFrames(Mixer& mixer, float* out, size_t frames);
// The clock in seconds, and where a voice began on it (-1 when it does not play).
double MixerSeconds(Mixer& mixer);
double VoiceStartSeconds(Mixer& mixer, int index);
