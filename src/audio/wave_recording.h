// The mixer's file output: it takes the mix in periods of 1024 frames as a
// sound card would, paced by the clock, and writes them to a wave file of
// 32-bit float stereo samples. The game records what it plays this way
// when QUARNEL_SOUND_RECORDING names a file; tests listen to the recording.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "audio/mixer.h"

struct WaveRecording {
    std::FILE* file = nullptr;
    int rate = 0;
    std::thread thread;  // mixes and writes while running is set
    std::atomic<bool> running{false};
    uint64_t framesWritten = 0;  // written by the thread, read after it ended
    bool writeFailed = false;    // likewise
};

// Creates the file and starts taking the mix; false when it cannot be created.
bool StartWaveRecording(WaveRecording& recording, const std::string& path, Mixer& mixer);
// Stops the thread, writes the sizes into the header and closes the file.
void StopWaveRecording(WaveRecording& recording);
