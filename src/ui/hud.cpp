#include "ui/hud.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/platform.h"
#include "defs/component.h"
#include "defs/language.h"
#include "defs/material.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "net/client_link.h"
#include "player/player.h"
#include "render/draw2d.h"
#include "render/frame.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "ui/hud_messages.h"
#include "ui/menus.h"
#include "ui/player_figures.h"
#include "ui/save_notice_text.h"
#include "ui/ship_guide.h"
#include "ui/tutorial.h"
#include "voxel/detail_control.h"
#include "world/block.h"
#include "world/ship_list.h"

Relaxed<uint8_t> DebugOverlay{0};
Relaxed<uint8_t> DebugHud{1};
HudState Hud;

namespace {

// A slide's limits: how far out the box goes and its step per frame.
struct SlideRule {
    int16_t threshold;
    int8_t speed;
};

constexpr SlideRule kMaterialSlide = {-250, 25};
constexpr SlideRule kComponentSlide = {-250, 24};
constexpr SlideRule kFacingSlide = {-100, 10};
constexpr double kNoteSeconds = 3.0;
// A prompted line's field in layout units: room for a long ship name.
constexpr float kPromptFieldWidth = 900.0f;
constexpr float kPromptFieldHeight = 64.0f;
// The centred lines near the top, in GUI units up from the middle: the
// note, the link status and the frame rate.
constexpr float kTopLineY[3] = {420.0f, 460.0f, 500.0f};
// Pixels kept between a top line and what it keeps clear of.
constexpr float kTopLineGap = 8.0f;

// One frame of a box: out while its content is stale, in with the new one.
// Answers true when the box turned at its far end and takes the new content.
bool StepSlide(HudSlide& box, const SlideRule& rule, bool selected, bool stale) {
    if (box.step != 0) {
        RequestRedraw();  // a moving box needs the next frame too
        if (box.offset >= rule.threshold) {
            box.offset = static_cast<int16_t>(box.offset + box.step);
            if (box.offset >= 0) box = {0, 0};
        }
        if (box.offset < rule.threshold && selected) {
            box.step = rule.speed;
            box.offset = static_cast<int16_t>(box.offset + rule.speed);
            return true;
        }
        return false;
    }
    if (!selected || stale) {
        box.step = static_cast<int8_t>(-rule.speed);
        RequestRedraw();  // the slide starts on the next frame, not the next input
    }
    return false;
}

const std::string& MaterialName(uint16_t material) {
    // The functions return references, so the empty name for an index outside the table must
    // outlive the call.
    static const std::string none;
    return material < MaterialTable.size() ? MaterialTable[material].displayName : none;
}

const std::string& ComponentName(uint16_t component) {
    static const std::string none;
    return component < ComponentTable.size() ? ComponentTable[component].displayName : none;
}

void DrawLine(const char* text, float x, float y) {
    DrawGuiQuad(kNoWidget, x, y, 1, 1, GuiTextCarrier, text, GuiImages[GuiTextCarrier].textOffset, kAnchorBottomRight,
                0.0f);
}

std::string NoteLine(double now) {
    if (now >= Hud.noteUntil) return {};
    RedrawAt(Hud.noteUntil);  // the frame without it
    return Hud.note;
}

// A line a menu page asked for: a field in the middle, over the dimmed
// view, with the question above it.
void DrawPromptField() {
    const GuiImage& backdrop = GuiImages[GuiBackdrop];
    DrawGuiQuad(kNoWidget, 0, 0, backdrop.width, backdrop.height, GuiBackdrop, nullptr, 0, kAnchorCentre, 0.0f);
    DrawLine(TextEntry.prompt, 0, 70);
    const GuiImage& field = GuiImages[GuiPlainLabel];
    // A password shows a star for each character, then the blinking mark.
    std::string shown = TextEntry.text;
    if (TextEntry.hidden && TextEntry.cursor >= 0)
        shown = std::string(TextEntry.cursor, '*') + TextEntry.text[TextEntry.cursor];
    DrawGuiQuad(kNoWidget, 0, 0, kPromptFieldWidth, kPromptFieldHeight, GuiPlainLabel, shown.c_str(), field.textOffset,
                kAnchorCentre, 0.0f);
}

void DrawTextLines(double now) {
    const bool open = TextEntry.cursor != kNoTextEntry;
    if (open) {
        BlinkTextEntry(TextEntry, now);
        if (TextEntry.prompt[0] != 0) {
            DrawPromptField();
        } else {
            DrawLine(TextEntry.text, 0, -500);
        }
        RedrawAt(TextEntry.blinkDeadline);  // the next blink
    }
    const int lines = ShownHudMessages(now, open);
    for (int i = 0; i < lines; ++i) DrawLine(Messages.lines[i].c_str(), 0, static_cast<float>(30 * i - 470));
    if (!open && lines > 0) RedrawAt(Messages.at[lines - 1] + kHudMessageSeconds);  // the frame without it
}

// While joined: how the join goes, until it is done, and while the server
// is away the wait for the next try, by the second.
std::string LinkStatusLine() {
    const LinkState state = LinkStateNow();
    if (state != LinkState::Connecting && state != LinkState::Joining && state != LinkState::Reconnecting) return {};
    if (state == LinkState::Reconnecting) RedrawAt(PlatformSeconds() + 0.5);
    std::string line = LinkStatusText();
    if (state == LinkState::Joining) {
        const int share = static_cast<int>(JoinProgress() * 100.0f);
        line += "  " + FillText(InterfaceTextOr(TextReceivingShips, "Receiving ships: {1} %"), std::to_string(share));
    }
    return line;
}

// Beside the rate, the share of the voxel budget that it allows.
std::string FrameRateOverlayLine() {
    if (!DebugOverlay) return {};
    RedrawAt(PlatformSeconds() + 1.0);  // the count is published once a second
    return FrameRateLine(FramesPerSecond.load(), DetailScale.load());
}

// The span a line covers drawn in the middle at y, in pixels.
ScreenArea CentredLineSpan(const std::string& text, float y) {
    if (text.empty()) return {0, 0, 0, 0};
    DrawnQuad drawn;
    DrawGuiQuadSized(kNoWidget, 0, y, 1, 1, GuiTextCarrier, text.c_str(), GuiImages[GuiTextCarrier].textOffset,
                     GameWindow.interfaceFactor, false, drawn);
    const HitArea& hit = drawn.hitArea;  // x mirrored, as the pointer's
    return {static_cast<float>(-hit.xTo), static_cast<float>(-hit.xFrom), static_cast<float>(hit.yFrom),
            static_cast<float>(hit.yTo)};
}

void DrawTopLines(double now, const ScreenArea& guide) {
    const TopLines lines = LayOutTopLines(now, guide);
    const float scale = GameWindow.guiScale;
    for (int i = 0; i < 3; ++i) {
        if (lines.texts[i].empty()) continue;
        const float dx = (lines.placed[i].left - lines.centred[i].left) / scale;
        const float dy = (lines.placed[i].bottom - lines.centred[i].bottom) / scale;
        DrawLine(lines.texts[i].c_str(), dx, kTopLineY[i] + dy);
    }
}

// A failed save stays in sight, in play and in the menus: at the bottom in
// the middle, below the menu's buttons, and above the text-entry line while
// one is open.
void DrawSaveNotices() {
    const std::vector<std::string> lines = SaveNoticeTexts();
    const bool typing = UiMode == UiPlay && TextEntry.cursor != kNoTextEntry;
    const float top = typing ? -440.0f : -490.0f;
    for (size_t i = 0; i < lines.size(); ++i) DrawLine(lines[i].c_str(), 0, top - 30.0f * static_cast<float>(i));
}

void DrawToolLamps(const Player& player) {
    if ((player.modeFlags & ToolModeMask) != 0) return;
    const uint8_t lamps[4] = {GuiLampYellow, GuiLampGreen, GuiLampOff, GuiLampOff};
    const float xs[4] = {55, 123, 194, 260};
    for (int i = 0; i < 4; ++i) {
        const GuiImage& lamp = GuiImages[lamps[i]];
        DrawGuiQuad(kNoWidget, xs[i], 112, lamp.width, lamp.height, lamps[i], nullptr, 0, kAnchorBottomLeft, 0.0f);
    }
}

void DrawImage(uint8_t image, float x, float y, const char* label, uint8_t anchor, float angle) {
    const GuiImage& entry = GuiImages[image];
    DrawGuiQuad(kNoWidget, x, y, entry.width, entry.height, image, label, entry.textOffset, anchor, angle);
}

void DrawBlockPanel(const Player& player) {
    // The step comes before the drawing, so new content taken at the far end is already used in
    // this frame.
    StepBlockPanel(player.buildBlock);
    DrawImage(GuiComponentBox, Hud.componentBox.offset + 27, 50, Hud.shownComponent.c_str(), kAnchorBottomLeft, 0);
    DrawImage(GuiMaterialBox, Hud.materialBox.offset + 25, 168, Hud.shownMaterial.c_str(), kAnchorBottomLeft, 0);
    const uint8_t facing = FacingImage(Hud.shownFacing);
    if (facing != 0) DrawImage(facing, Hud.facingBox.offset + 52, 260, nullptr, kAnchorBottomLeft, 0);
    DrawImage(GuiPanelFrame, -1, 0, nullptr, kAnchorBottomLeft, 0);
}

bool Meets(const ScreenArea& a, const ScreenArea& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

void Shift(ScreenArea& area, float dx, float dy) {
    area = {area.left + dx, area.right + dx, area.bottom + dy, area.top + dy};
}

}  // namespace

void KeepTopLinesClear(ScreenArea* lines, int count, const ScreenArea& box, const ScreenArea& guide, float windowLeft) {
    bool fits = true;
    float highest = -INFINITY;
    for (int i = 0; i < count; ++i) {
        ScreenArea& line = lines[i];
        if (line.right <= line.left) continue;
        highest = std::max(highest, line.top);
        if (!Meets(line, box)) continue;
        Shift(line, box.left - kTopLineGap - line.right, 0.0f);
        fits = fits && line.left >= windowLeft + kTopLineGap && !Meets(line, guide);
    }
    if (fits) return;
    const float drop = box.bottom - kTopLineGap - highest;
    for (int i = 0; i < count; ++i) {
        ScreenArea& line = lines[i];
        if (line.right > line.left) Shift(line, -(line.left + line.right) * 0.5f, drop);
    }
}

TopLines LayOutTopLines(double now, const ScreenArea& guide) {
    TopLines lines{{NoteLine(now), LinkStatusLine(), FrameRateOverlayLine()}, {}, {}};
    for (int i = 0; i < 3; ++i) lines.placed[i] = lines.centred[i] = CentredLineSpan(lines.texts[i], kTopLineY[i]);
    const float w = static_cast<float>(GameWindow.width / 2);
    const float h = static_cast<float>(GameWindow.height / 2);
    const ScreenArea box = TutorialRunning() ? TutorialBoxArea() : ScreenArea{w, w, h, h};
    KeepTopLinesClear(lines.placed, 3, box, guide, -w);
    return lines;
}

void InitHud() {
    ResetHudMessages();
    Hud.materialBox = {0, 0};
    Hud.componentBox = {0, 0};
    Hud.facingBox = {0, 0};
    Hud.shownMaterial.clear();
    Hud.shownComponent.clear();
    Hud.shownFacing = 0;
    Hud.note.clear();
    Hud.noteUntil = 0;
    TextEntry = {};
    TextEntry.cursor = kNoTextEntry;
    DebugOverlay = 0;
    DebugHud = 1;
}

uint8_t FacingImage(uint8_t facing) {
    static constexpr uint8_t kImages[7] = {GuiFacingAutomatic, GuiFacingBack, GuiFacingDown, GuiFacingFront,
                                           GuiFacingLeft,      GuiFacingUp,   GuiFacingRight};
    return facing < 7 ? kImages[facing] : 0;
}

void BlinkTextEntry(TextEntryLine& entry, double now) {
    if (entry.cursor == kNoTextEntry || now <= entry.blinkDeadline) return;
    // A cursor of -1 has no mark yet, so only the deadline moves on. The upper limit leaves the
    // last byte, index 255, untouched. The character at the cursor must be the mark and not typed
    // text, since whatever is not a space is overwritten with one.
    if (entry.cursor >= 0 && entry.cursor < kTextEntryBytes - 1) {
        char& mark = entry.text[entry.cursor];
        mark = mark == ' ' ? '|' : ' ';
    }
    entry.blinkDeadline = now + 0.8;
}

void StepBlockPanel(const Block& buildBlock) {
    const bool selected = BlockState(buildBlock) != 0;
    const std::string& material = MaterialName(buildBlock.Material);
    const std::string& component = ComponentName(buildBlock.Component);
    const uint8_t facing = BlockFacing(buildBlock);
    // Staleness is judged by the displayed name, so switching between two materials with the same
    // name moves nothing. The name is taken when the box turns, so of several quick changes only
    // the latest is shown.
    if (StepSlide(Hud.materialBox, kMaterialSlide, selected, Hud.shownMaterial != material)) {
        Hud.shownMaterial = material;
    }
    if (StepSlide(Hud.componentBox, kComponentSlide, selected, Hud.shownComponent != component)) {
        Hud.shownComponent = component;
    }
    if (StepSlide(Hud.facingBox, kFacingSlide, selected, Hud.shownFacing != facing)) Hud.shownFacing = facing;
}

std::string FrameRateLine(int framesPerSecond, float detailScale) {
    const std::string percent = std::to_string(static_cast<int>(std::lround(detailScale * 100.0f)));
    return FillText(InterfaceTextOr(TextFrameRate, "{1} fps, detail {2} %"), std::to_string(framesPerSecond), percent);
}

void ShowHudNote(const std::string& text, double now) {
    Hud.note = text;
    Hud.noteUntil = now + kNoteSeconds;
    // A note may be all that changes, as when a click places nothing.
    RequestRedraw();
}

void DrawHud(const Player& player) {
    if (!DebugHud) return;
    const double now = PlatformSeconds();
    DrawTextLines(now);
    const ScreenArea guide = DrawShipGuide(player);
    DrawTopLines(now, guide);
    DrawFigureNames(player, now);
    if (KeyDown(kKeyTab)) DrawPlayerList();
    if (TutorialRunning()) DrawTutorialBox(Tutorial.boxAnchor);
    if ((player.suitFlags & SuitSealedBit) == 0) return;
    DrawToolLamps(player);
    // A field asked for by a menu page holds the middle of the screen.
    const bool prompted = TextEntry.cursor != kNoTextEntry && TextEntry.prompt[0] != 0;
    if (GameOptions.crosshair && !prompted) DrawImage(GuiCrosshair, 0, 0, nullptr, kAnchorCentre, 45.0f);
    DrawBlockPanel(player);
}

void DrawInterfaceLayer(const Player& player) {
    if (UiMode == UiMenu) {
        DrawMenu();
    } else {
        DrawHud(player);
    }
    DrawSaveNotices();
}
