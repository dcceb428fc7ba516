// The Linux sound output: the 64 sources are OpenAL Soft's, and ALURE 1.2
// opens the device, decodes the files, streams the music and tells when a
// source has finished. Guarded by SoundMutex.
#pragma once

#include <AL/alure.h>

#include <array>

#include "audio/sound.h"

struct OpenAlDevice {
    bool open = false;                               // alureInitDevice succeeded
    bool sourcesMade = false;                        // the 64 sources exist
    std::array<ALuint, SoundSourceCount> sources{};  // OpenAL names, by table index
    std::array<ALuint, SoundSourceCount> buffers{};  // one per effect file, 0 = none
    int bufferCount = 0;
    alureStream* stream = nullptr;  // the music stream, if any
};

extern OpenAlDevice Device;
