// The game window's key and mouse-button callbacks: they keep the key table
// (input/key_codes.h) and pass each event on to the game's handlers.
#pragma once

// The game's handlers for key and button events, with game codes and the
// action 1 press or 0 release (held keys repeat no press). Either may be
// null.
using KeyHandler = void (*)(int key, int action);
using MouseButtonHandler = void (*)(int button, int action);
void SetKeyHandler(KeyHandler handler);
void SetMouseButtonHandler(MouseButtonHandler handler);

// Registers the key and button callbacks with the game window; they keep
// the table and pass each event on to the handlers above. Main thread,
// after InitGraphics.
void RegisterInputState();
