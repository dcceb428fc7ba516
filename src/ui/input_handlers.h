// The game's answers to input events: mouse look, placing, removing and
// picking blocks, menu clicks and scrolling, the text-entry line and the
// function-key commands. The window library calls the handlers on the main
// thread while the render step presents a frame. Keys and buttons are game
// codes (key_codes.h) of one table; actions are 1 press, 0 release.
#pragma once

#include "ui/input_state.h"

struct Player;

// Registers the five handlers with the game window (key and button events
// through the key-state table). Main thread, after InitGraphics.
void RegisterInputHandlers();
// Start values of the deadlines, the wheel's fraction of a notch and
// steering look.
void ResetInputState();

// A key or a mouse button: both enter the same way, are resolved once
// against the bindings (a rebinding press, a button action, or a key's),
// and run that action.
void OnKey(int key, int action);
void OnMouseButton(int button, int action);
void OnChar(int character, int action);
// Window pixels, origin top left.
void OnMousePos(int x, int y);
// Whole notches since the last event, positive up.
void OnMouseWheel(int notches);

// Mouse look on a player: turns pitch and yaw by a pointer offset (pixels
// from the window centre, y down) and stores their sines and cosines.
void TurnView(Player& player, int dx, int dy);
// The wheel in play mode on a player: turns an explicit facing, or changes
// the reach under automatic facing. Answers whether it worked the reach
// (also when the reach was at its limit already).
bool TurnBuildBlock(Player& player, int notches);
