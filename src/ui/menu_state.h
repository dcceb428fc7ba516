// The switch between play and the menu (opening on the main menu), and the
// state the menu screens keep between clicks.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

struct Player;

// Screen ids of the menu.
constexpr uint8_t ScreenMainMenu = 0;
constexpr uint8_t ScreenText = 6;
constexpr uint8_t ScreenGraphicsTab = 7;  // settings tabs 7 to 11
constexpr uint8_t ScreenInterfaceTab = 8;
constexpr uint8_t ScreenControlsTab = 9;
constexpr uint8_t ScreenSoundTab = 10;
constexpr uint8_t ScreenAdvancedTab = 11;
constexpr uint8_t ScreenMaterials = 12;
constexpr uint8_t ScreenComponents = 13;

// Main-menu buttons by index; none has an action, the click handler acts by
// index.
constexpr int kMainContinue = 0;
constexpr int kMainOnline = 1;
constexpr int kMainSettings = 2;
constexpr int kMainQuit = 3;
constexpr int kMainShipYard = 4;
constexpr int kMainKeyHelp = 5;

// Values of MenuState::lastBlockPage.
constexpr uint8_t LastPageComponents = 1;
constexpr uint8_t LastPageMaterials = 2;

// The menu may be opened and closed; set when the interface is set up,
// cleared while a settings tab is shown, set again by the tabs' done button.
extern Relaxed<uint8_t> UiToggleAllowed;

// What the menu screens remember. Main thread only, except mainMenuPending.
struct MenuState {
    uint8_t screen;                 // the screen id of the widgets on show
    uint8_t closeRequest;           // set by the done button; the click handler closes the menu
    uint8_t lastBlockPage;          // the block page the block-menu key opens; not saved
    int16_t componentListPosition;  // first visible line of the components page, from 1
    uint8_t materialListPosition;   // the same on the materials page, 6 bits (0 to 63)
    // The menu was opened off the main thread; the main thread builds the
    // main menu before it next draws or clicks, so only it touches widgets.
    Relaxed<uint8_t> mainMenuPending;
};

extern MenuState Menu;

// Play mode, toggling allowed, screen 0, both list positions 1, the last
// block page the components page, no requests pending. Main thread, at the
// interface set-up; remembers the calling thread as the one that owns the
// widgets.
void InitMenuState();

// Opens the menu from play (answers 1) or closes it back to play (answers 0).
// Any other mode logs "Problem setting UI Mode" and answers 0; a switch while
// toggling is not allowed does nothing and answers 0. Opening builds the main
// menu (deferred to the main thread when called from another one). The
// caller holds what guards the player record.
uint8_t ToggleMenu(Player& player);

// Screen 0: five buttons (continue, online play, settings, quit, ship yard)
// in a column, and the key help's beside the lowest.
void BuildMainMenu();
// Builds the main menu now if a worker thread opened the menu. Main thread.
void BuildPendingMainMenu();

// Whether a block page (screen 12 or 13) is on show; the wheel and the
// arrow and page keys scroll only there.
bool MenuShowsBlockPage();
