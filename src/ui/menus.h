// The menu's page table: the text screen, what a click on the widgets of
// any screen (main menu, settings tabs, block pages, ship yard) does, and
// drawing the screen on show. Everything here runs on the main thread (the
// input handlers and the frame's 2D pass).
#pragma once

#include <cstdint>

struct Player;

// Answers of MenuClick.
constexpr uint8_t MenuClickDone = 1;
constexpr uint8_t MenuClickQuit = 2;  // the caller sets QuitFlag

// Screen 6: a short notice and a button back to the game.
void BuildTextScreen();

// A press of MainMouse or SecondaryMouse in menu mode: runs the action of
// the hovered widget, then closes the menu when the done button asked for it.
// Answers MenuClickDone, or MenuClickQuit for the quit button. The block
// pages write GamePlayer.buildBlock and ToggleMenu the player's menu bit, so
// the caller holds MotionLock.
uint8_t MenuClick(Player& player);

// Draws the dimmed backdrop, every widget and, on the block pages while the
// tutorial runs, the tutorial box. Called by the frame's 2D pass in menu mode.
void DrawMenu();
