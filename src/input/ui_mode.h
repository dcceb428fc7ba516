// Which of the three UI modes the game is in. Read by the worker threads
// (movement, focus check), written on the main thread and by the focus check.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

constexpr uint8_t UiPlay = 0;       // the pointer is captured and steers the view
constexpr uint8_t UiMenu = 1;       // the pointer is free, a menu is shown
constexpr uint8_t UiTextEntry = 2;  // keys go into a text field

extern Relaxed<uint8_t> UiMode;

// Back to play mode, as the game starts.
void ResetUiMode();
