// The ship yard page of the menu: the player's ships with their blocks, mass
// and last save, and buttons to make a new one, open, rename, duplicate or
// delete the selected one; and the list of blueprints to paste from.
#pragma once

// Screen ids of the two pages.
constexpr unsigned char ScreenShipYard = 14;
constexpr unsigned char ScreenBlueprints = 15;

// Lines of ships or blueprints a page shows at once, the first line's height
// and the step down to the next, in layout units.
constexpr int kShipYardLines = 12;
constexpr int kShipYardListTop = 330;
constexpr int kShipYardLineStep = 45;

// The main menu's way in: the page without the outcome of an earlier visit.
void EnterShipYard();
void BuildShipYard();
void BuildBlueprintList();

// A click asks for work that saves and swaps ships, which must not run while
// the click handler holds the player: the mouse handler calls this after it.
void RunShipYardRequest();
