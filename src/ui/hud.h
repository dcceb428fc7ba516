// The heads-up display of play mode: the text-entry line, the message lines,
// the guide to the current ship, a short note, the tutorial box, the frame rate in debug mode, the tool
// lamps, the crosshair and the block panel, whose three boxes slide out and
// back in when the selection changes; and, in play and in the menus, the
// save notices. Drawn by the frame's 2D pass on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/relaxed.h"
#include "ui/ship_guide.h"
#include "ui/text_entry_line.h"

struct Block;
struct Player;

// The debug overlay (F2): the HUD shows the frame rate and the detail scale
// while it is set.
extern Relaxed<uint8_t> DebugOverlay;
// The HUD is drawn while this is set; steering look (F3) clears it.
extern Relaxed<uint8_t> DebugHud;

// One sliding box of the block panel.
struct HudSlide {
    int16_t offset;  // GUI units; negative while out of view
    int8_t step;     // per frame; 0 at rest
};

struct HudState {
    HudSlide materialBox;
    std::string shownMaterial;
    HudSlide componentBox;
    std::string shownComponent;
    HudSlide facingBox;
    uint8_t shownFacing;
    std::string note;  // a short note near the top (a screenshot taken, the flashlight switched)
    double noteUntil;  // PlatformSeconds; the note shows until then
};

extern HudState Hud;

// Empty messages, the boxes at rest with empty texts and facing 0, no text
// entry open, debug overlay off, the HUD shown.
void InitHud();

// The debug overlay's line: "64 fps, detail 100 %".
std::string FrameRateLine(int framesPerSecond, float detailScale);

// Shows a note near the top of the HUD for a few seconds from now.
void ShowHudNote(const std::string& text, double now);

// The facing box's image for a Facing code; 0 for codes above 6.
uint8_t FacingImage(uint8_t facing);

// Flips the cursor mark once the deadline has passed and sets the next one
// 0.8 s later. Nothing while no entry is open.
void BlinkTextEntry(TextEntryLine& entry, double now);

// Moves the three boxes one frame toward what buildBlock holds.
void StepBlockPanel(const Block& buildBlock);

// Moves the HUD's centred lines near the top (each its span as drawn in the
// middle, in pixels from the window centre; an empty span is a line not
// shown) out from under the tutorial box: a line reaching under it goes
// left until its right end is clear. When one would then pass the window's
// left edge or run into the guide's lines, all go below the box, centred,
// keeping their order and spacing.
void KeepTopLinesClear(ScreenArea* lines, int count, const ScreenArea& box, const ScreenArea& guide, float windowLeft);

// The note, the link status and the frame rate this frame (an empty text
// is a line not shown), their spans drawn in the middle and where they go,
// out from under the tutorial box while it runs. Measures text, which needs
// the GL context of drawing.
struct TopLines {
    std::string texts[3];
    ScreenArea centred[3];
    ScreenArea placed[3];
};
TopLines LayOutTopLines(double now, const ScreenArea& guide);

// The frame's 2D layer: the menu in menu mode, the HUD otherwise.
void DrawInterfaceLayer(const Player& player);

// Draws the HUD for the player (nothing while DebugHud is clear). The 2D program and its vertex array must be bound.
void DrawHud(const Player& player);
