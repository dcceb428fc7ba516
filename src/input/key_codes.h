// The game's key codes and the one place where the window library's codes
// are translated into them, plus the table of keys and mouse buttons held
// down. The window's callbacks (render/key_callbacks.h) fill the table on the
// main thread; any thread may read it (the window library itself may only be
// asked on the main thread).
#pragma once

#include <cstdint>

// Printable keys are their upper-case character codes ('W' is 87, Space 32).
// Special keys count up from 257.
constexpr int kKeyUnknown = -1;
constexpr int kKeyEscape = 257;
constexpr int kKeyF1 = 258;  // F1 to F25 are 258 to 282
constexpr int kKeyF2 = 259;
constexpr int kKeyF3 = 260;
constexpr int kKeyF4 = 261;
constexpr int kKeyF5 = 262;
constexpr int kKeyF6 = 263;
constexpr int kKeyF7 = 264;
constexpr int kKeyF8 = 265;
constexpr int kKeyF9 = 266;
constexpr int kKeyF10 = 267;
constexpr int kKeyF11 = 268;
constexpr int kKeyF12 = 269;
constexpr int kKeyUp = 283;
constexpr int kKeyDown = 284;
constexpr int kKeyLeft = 285;
constexpr int kKeyRight = 286;
constexpr int kKeyLeftShift = 287;
constexpr int kKeyRightShift = 288;
constexpr int kKeyLeftControl = 289;
constexpr int kKeyRightControl = 290;
constexpr int kKeyLeftAlt = 291;
constexpr int kKeyRightAlt = 292;
constexpr int kKeyTab = 293;
constexpr int kKeyEnter = 294;
constexpr int kKeyBackspace = 295;
constexpr int kKeyInsert = 296;
constexpr int kKeyDelete = 297;
constexpr int kKeyPageUp = 298;
constexpr int kKeyPageDown = 299;
constexpr int kKeyHome = 300;
constexpr int kKeyEnd = 301;
constexpr int kKeyPad0 = 302;  // keypad 0 to 9 are 302 to 311
constexpr int kKeyPadDivide = 312;
constexpr int kKeyPadMultiply = 313;
constexpr int kKeyPadSubtract = 314;
constexpr int kKeyPadAdd = 315;
constexpr int kKeyPadDecimal = 316;
constexpr int kKeyPadEqual = 317;
constexpr int kKeyPadEnter = 318;
constexpr int kKeyNumLock = 319;
constexpr int kKeyCapsLock = 320;
constexpr int kKeyScrollLock = 321;
constexpr int kKeyPause = 322;
constexpr int kKeyLeftSuper = 323;
constexpr int kKeyRightSuper = 324;
constexpr int kKeyMenu = 325;
constexpr int kKeyPrintScreen = 326;

// Room in the held-down table: every game code is below this.
constexpr int kKeyTableSize = 512;
constexpr int kMouseButtonCount = 8;

// The game's code for one of the window library's key codes, or kKeyUnknown
// for keys the game has no code for.
int GameKeyCode(int libraryKey);

// Whether a key (game code) or mouse button (0 left, 1 right, 2 middle) is
// held down. Any thread; out-of-range codes are never held.
bool KeyDown(int key);
bool MouseButtonDown(int button);

// A bound control's code is a mouse button below kMouseButtonCount (no key
// has so small a code) and a key otherwise.
constexpr bool IsMouseControl(int code) { return code >= 0 && code < kMouseButtonCount; }
// Whether the key or mouse button a control is bound to is held. Any thread.
bool ControlDown(int code);

// Marks a key or button held or released. Called by the callbacks.
void RecordKey(int key, bool down);
void RecordMouseButton(int button, bool down);

// Clears the table: nothing is held.
void ClearInputState();
