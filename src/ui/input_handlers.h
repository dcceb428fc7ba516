// The game's answers to input events: mouse look, placing, removing and
// picking blocks, menu clicks and scrolling, the text-entry line and the
// function-key commands. The window library calls the handlers on the main
// thread while the render step presents a frame. Keys and buttons are game
// codes (key_codes.h); actions are 1 press, 0 release.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

struct Player;

// Deadlines the handlers set, in seconds of PlatformSeconds().
struct InputState {
    Relaxed<double> placeRepeat{0};      // the held main button repeats no placement before this
    Relaxed<double> backspaceRepeat{0};  // a held Backspace deletes more only after this
    Relaxed<double> cacheCooldown{0};    // F12 does nothing before this
};

extern InputState Input;

// Steering look (F3): the view turns slowly and Control keeps it level.
extern Relaxed<uint8_t> DebugBlocks;

// Registers the five handlers with the game window (key and button events
// through the key-state table). Main thread, after InitGraphics.
void RegisterInputHandlers();
// Start values of the deadlines, the wheel's fraction of a notch and
// steering look.
void ResetInputState();

void OnKey(int key, int action);
void OnChar(int character, int action);
void OnMouseButton(int button, int action);
// Window pixels, origin top left.
void OnMousePos(int x, int y);
// Whole notches since the last event, positive up.
void OnMouseWheel(int notches);

// The aiming ray of the frame: from GamePlayer through its current ship,
// updating the aim fields. Skipped, answering false, while the ship or the
// player is being changed by another thread.
bool RefreshAim();

// Mouse look on a player: turns pitch and yaw by a pointer offset (pixels
// from the window centre, y down) and stores their sines and cosines.
void TurnView(Player& player, int dx, int dy);
// The wheel in play mode on a player: turns an explicit facing, or changes
// the reach under automatic facing.
void TurnBuildBlock(Player& player, int notches);
