// The tutorial: a box of short texts at the top right of the screen, each
// waiting for one input before the next is shown. Texts and awaited inputs
// come from the section after "0 #DemoTutorialStart" in the language file.
// The Tutorial option is the running flag. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Player;

// Box text limits: lines, and bytes per line.
constexpr int kTutorialBoxLines = 8;
constexpr int kTutorialLineWidth = 39;

// Awaited inputs (the step code); 0 while nothing is awaited.
constexpr uint8_t TutorialAwaitNothing = 0;
constexpr uint8_t TutorialAwaitStop = 1;                 // "#Space": releasing Stop
constexpr uint8_t TutorialAwaitEscape = 2;               // "#Esc"
constexpr uint8_t TutorialAwaitBlockSelect = 3;          // "#Q"
constexpr uint8_t TutorialAwaitPlacement = 4;            // "#LMB-BlockPlace": a placed block
constexpr uint8_t TutorialAwaitEscapeOrBlockSelect = 5;  // "#EscorQ"
constexpr uint8_t TutorialAwaitMovement = 12;            // "#WASD": releasing a movement key
constexpr uint8_t TutorialAwaitLaser = 13;               // "#LMB-Laser": nothing gives it
constexpr uint8_t TutorialAwaitUse = 14;                 // "#E"
constexpr uint8_t TutorialAwaitRemoval = 15;             // "#RMB-BlockRemove": a removed block
constexpr uint8_t TutorialAwaitPick = 16;                // "#MMB-Pick": a block taken with the eyedropper
constexpr uint8_t TutorialAwaitFlashlight = 17;          // "#F": the flashlight switched
constexpr uint8_t TutorialAwaitUndo = 18;                // "#Undo": a step undone
constexpr uint8_t TutorialAwaitPaste = 19;               // "#Paste": the clipboard pasted

struct TutorialState {
    uint8_t stepCode;                                       // the awaited input
    std::vector<std::string> section;                       // the lines after the start line, read at start
    size_t nextLine;                                        // the next line of section to read
    char lines[kTutorialBoxLines][kTutorialLineWidth + 1];  // the box text
    uint8_t lineCount;
    uint8_t boxAnchor = 4;  // top right
};

extern TutorialState Tutorial;

// Reads the language file's tutorial section and sets the running flag.
// False, with a warning line, when the file cannot be opened.
bool StartTutorial();
// Shows the next text and reads which input the step waits for; "#SetComponent"
// lines put their component into player.buildBlock. Ends the tutorial at a
// control line 0 or at the end of the section.
void NextTutorialStep(Player& player);
// Info line "Ending Tutorial", clears the running flag and the box.
void EndTutorial();
// Whether the tutorial runs (the Tutorial option).
bool TutorialRunning();
// Whether the tutorial runs and waits for this input.
bool TutorialAwaits(uint8_t code);
// Shows the next step when the tutorial waits for this input (what just
// happened). Takes MotionLock for the player.
void AdvanceTutorialOn(uint8_t awaited);
// The step code of a control token; 0 for a token not in the table.
uint8_t TutorialStepCode(const char* token);
// A step text with each "{MainMouse}" (any control's key in the options)
// replaced by the name of the key or button bound to it now, so a step never
// names a key the player rebound. Other braces stay as they are.
std::string NameBoundControls(const std::string& text);
// Breaks a step text into the box lines.
void LayoutTutorialText(const char* text);
// How much the box and its text grow with the interface scale: as far as
// the box stays within two fifths of the window's width.
float TutorialBoxGrowth();
// Draws the box and its lines with the given anchor (4 top right, 5 top left).
void DrawTutorialBox(uint8_t anchor);
// The same box centred at (x, y) of the 1920 x 1080 layout.
void DrawTutorialBoxAt(float x, float y);
