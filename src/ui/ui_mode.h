// Which of the three UI modes the game is in, and the switch between play
// and the menu.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

struct Player;

constexpr uint8_t UiPlay = 0;       // the pointer is captured and steers the view
constexpr uint8_t UiMenu = 1;       // the pointer is free, a menu is shown
constexpr uint8_t UiTextEntry = 2;  // keys go into a text field

// Read by the worker threads (movement, focus check), written on the main thread.
extern Relaxed<uint8_t> UiMode;
// The menu may be opened and closed; set when the interface is set up,
// cleared while a settings tab is shown.
extern Relaxed<uint8_t> UiToggleAllowed;

// Opens the menu from play (answers 1) or closes it back to play (answers 0).
// Any other mode logs "Problem setting UI Mode" and answers 0; so does a
// switch while toggling is not allowed.
uint8_t ToggleMenu(Player& player);
