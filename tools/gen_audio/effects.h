// The game's sound effects, one synthesis function per file.
#pragma once

#include <string>
#include <vector>

#include "synth.h"

struct EffectFile {
    const char* name;   // file name under config/audio/sounds/
    Samples (*make)();  // mono samples at kSampleRate
};

// Every effect file the game loads, in the order of its source table.
const std::vector<EffectFile>& EffectFiles();
