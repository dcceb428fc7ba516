// What the input handlers' actions share below the handlers themselves: the
// deadlines they set and steering look.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

// Deadlines the handlers set, in seconds of PlatformSeconds().
struct InputState {
    Relaxed<double> placeRepeat{0};      // the held main button repeats no placement before this
    Relaxed<double> backspaceRepeat{0};  // a held Backspace deletes more only after this
    Relaxed<double> cacheCooldown{0};    // F12 does nothing before this
};

extern InputState Input;

// Steering look (F3): the view turns slowly and Control keeps it level.
extern Relaxed<uint8_t> DebugBlocks;
