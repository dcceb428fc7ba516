#include "ui/tutorial.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/component.h"
#include "defs/language.h"
#include "defs/options.h"
#include "defs/text_scan.h"
#include "player/player.h"
#include "render/draw2d.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "ui/key_bindings.h"

TutorialState Tutorial;

// Longest step text and control line kept; the rest of a longer line is dropped.
constexpr size_t kTutorialTextWidth = 511;
// A new box line starts when the line and the next word reach this many.
constexpr size_t kWrapWidth = 26;

// token is filled only when a number was read first; on an answer of 0 both fields are left
// untouched.
struct ControlLine {
    int32_t number;
    std::string token;
};

// Reads "<number> <token>" the way a "%d %s" scan would, without its
// overflow: numbers beyond 32 bits saturate. Answers the items read (0 to 2).
static int ParseControlLine(const std::string& line, ControlLine& out) {
    const char* text = line.c_str();
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text) return 0;
    out.number = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
    while (std::isspace(static_cast<unsigned char>(*end))) ++end;
    const char* tokenEnd = end;
    while (*tokenEnd != '\0' && !std::isspace(static_cast<unsigned char>(*tokenEnd))) ++tokenEnd;
    out.token.assign(end, static_cast<size_t>(tokenEnd - end));
    return out.token.empty() ? 1 : 2;
}

// The lines after the start line; all of them when there is none.
static bool ReadTutorialSection(std::vector<std::string>& section) {
    std::FILE* file = OpenLanguageFile();
    if (file == nullptr) return false;
    std::string line;
    bool started = false;
    while (ReadLine(file, line, kTutorialTextWidth)) {
        ControlLine control;
        // started is tested before the marker, so the start line itself is not stored.
        if (started) {
            section.push_back(line);
        } else if (ParseControlLine(line, control) == 2 && control.number == 0 &&
                   control.token == "#DemoTutorialStart") {
            started = true;
        }
    }
    std::fclose(file);
    return true;
}

static void ClearBox() {
    std::memset(Tutorial.lines, 0, sizeof Tutorial.lines);
    Tutorial.lineCount = 0;
}

// Only loads the script: the box stays empty until NextTutorialStep lays out the first text. On
// failure the option is switched off, so TutorialRunning answers false.
bool StartTutorial() {
    Tutorial.stepCode = TutorialAwaitNothing;
    Tutorial.section.clear();
    Tutorial.nextLine = 0;
    ClearBox();
    if (!ReadTutorialSection(Tutorial.section)) {
        GameOptions.tutorial = 0;
        LogWarning("Could not open language file for the tutorial");
        return false;
    }
    GameOptions.tutorial = 1;
    return true;
}

void EndTutorial() {
    LogInfo("Ending Tutorial");
    GameOptions.tutorial = 0;
    Tutorial.stepCode = TutorialAwaitNothing;
    Tutorial.section.clear();
    Tutorial.section.shrink_to_fit();
    Tutorial.nextLine = 0;
    ClearBox();
}

bool TutorialRunning() { return GameOptions.tutorial != 0; }

bool TutorialAwaits(uint8_t code) {
    // The code for nothing is refused outright; otherwise it would match every step that waits for
    // no action.
    return TutorialRunning() && code != TutorialAwaitNothing && Tutorial.stepCode == code;
}

uint8_t TutorialStepCode(const char* token) {
    static const char* const tokens[] = {
        "#Space", "#Esc",       "#Q", "#LMB-BlockPlace",  "#EscorQ",   "#1", "#2",    "#3",    "#4", "#5", "#2or5",
        "#WASD",  "#LMB-Laser", "#E", "#RMB-BlockRemove", "#MMB-Pick", "#F", "#Undo", "#Paste"};
    for (size_t i = 0; i < sizeof tokens / sizeof tokens[0]; ++i) {
        if (std::strcmp(token, tokens[i]) == 0) return static_cast<uint8_t>(i + 1);
    }
    return TutorialAwaitNothing;
}

void AdvanceTutorialOn(uint8_t awaited) {
    if (!TutorialAwaits(awaited)) return;
    std::lock_guard<std::mutex> hold(MotionLock);
    NextTutorialStep(GamePlayer);
}

std::string NameBoundControls(const std::string& text) {
    std::string named;
    size_t at = 0;
    for (;;) {
        const size_t open = text.find('{', at);
        const size_t close = open == std::string::npos ? open : text.find('}', open);
        if (close == std::string::npos) break;
        const int action = ActionOfOptionKey(text.substr(open + 1, close - open - 1));
        named.append(text, at, open - at);
        named += action != kNoAction ? ControlName(ActionCode(action)) : text.substr(open, close - open + 1);
        at = close + 1;
    }
    return named.append(text, at);
}

// UTF-8 characters: every byte that does not continue a sequence.
static size_t CharacterCount(const char* text) {
    size_t count = 0;
    for (; *text != '\0'; ++text) count += (static_cast<unsigned char>(*text) & 0xC0) != 0x80;
    return count;
}

// Appends what fits of the word, cut before a UTF-8 sequence that would not.
static void AppendToLine(char* line, const char* word, size_t length) {
    size_t used = std::strlen(line);
    // kTutorialLineWidth counts bytes without the terminator, so a line's buffer needs one byte
    // more.
    size_t room = kTutorialLineWidth - used;
    if (length > room) {
        // word[length] is the first byte dropped; while it continues a sequence, the cut moves
        // back to that sequence's start. With room for 3 bytes, "ab" followed by a two-byte letter
        // is cut to "ab".
        length = room;
        while (length > 0 && (static_cast<unsigned char>(word[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(line + used, word, length);
    line[used + length] = '\0';
}

// The caller makes sure another line is left, since the index is not checked here.
static void StartBoxLine(int& current) {
    ++current;
    std::strcpy(Tutorial.lines[current], " ");
}

static void PlaceWord(int& current, const char* word, size_t length, bool endedAtBreak) {
    // The word's length includes its trailing space. After " Press the spacebar to ", 23
    // characters, "jump " would make 28 and so starts a new line. On the last line there is no
    // more wrapping, and AppendToLine drops what does not fit.
    if (current < kTutorialBoxLines - 1 &&
        (endedAtBreak || CharacterCount(Tutorial.lines[current]) + length >= kWrapWidth)) {
        StartBoxLine(current);
    }
    AppendToLine(Tutorial.lines[current], word, length);
}

void LayoutTutorialText(const char* text) {
    ClearBox();
    int current = 0;
    std::strcpy(Tutorial.lines[0], " ");
    const size_t length = strnlen(text, kTutorialTextWidth + 1);
    size_t start = 0;
    while (start < length) {
        size_t end = start;
        while (end < length && text[end] != ' ' && text[end] != '$') ++end;
        const bool breakMark = end < length && text[end] == '$';
        // A space stays with the word before it, while a '$' is skipped. In "one $two" the '$'
        // follows a space and yields an empty word, whose only effect is to start the line that
        // "two" goes on.
        const size_t wordEnd = end < length && text[end] == ' ' ? end + 1 : end;
        PlaceWord(current, text + start, wordEnd - start, breakMark);
        start = breakMark ? end + 1 : wordEnd;
    }
    // Even an empty text counts as one line, holding just the leading space.
    Tutorial.lineCount = static_cast<uint8_t>(current + 1);
}

// The pointer refers into the section, so it must not be used after EndTutorial has cleared it.
static const std::string* NextSectionLine() {
    if (Tutorial.nextLine >= Tutorial.section.size()) return nullptr;
    return &Tutorial.section[Tutorial.nextLine++];
}

// A step hands the player a block of a kind ("a lamp is ready"); one of the
// same category the player chose already stays in the hand.
static void SetTutorialComponent(Player& player, int32_t code) {
    for (uint16_t row = 1; row < ComponentEnd; ++row) {
        if (ComponentRow(row).code != code) continue;
        const char* held = ComponentRow(player.buildBlock.Component).categories[0];
        if (held[0] == '\0' || std::strcmp(held, ComponentRow(row).categories[0]) != 0) {
            player.buildBlock.Component = row;
        }
        return;
    }
}

void NextTutorialStep(Player& player) {
    const std::string* text = NextSectionLine();
    if (text == nullptr) {
        EndTutorial();  // the section ran out: nothing left to show
        return;
    }
    LayoutTutorialText(NameBoundControls(*text).c_str());
    Tutorial.stepCode = TutorialAwaitNothing;
    while (const std::string* line = NextSectionLine()) {
        ControlLine control;
        const int items = ParseControlLine(*line, control);
        if (items >= 1 && control.number == 0) {
            EndTutorial();
            return;
        }
        if (items < 2 || control.number < 1) return;  // waits for nothing; F1 leaves
        if (control.number == 1) {
            Tutorial.stepCode = TutorialStepCode(control.token.c_str());
            return;
        }
        if (control.token == "#SetComponent") SetTutorialComponent(player, control.number);
    }
}

float TutorialBoxGrowth() {
    const float scale = GameWindow.guiScale;
    const float units = scale > 0.0f ? static_cast<float>(GameWindow.width) / scale : 1920.0f;
    const GuiImage& box = GuiImages[GuiInfoWindow];
    const float most = box.width > 0 ? 0.4f * units / static_cast<float>(box.width) : 1.0f;
    return std::max(1.0f, std::min(GameWindow.interfaceFactor.load(), most));
}

// The box and its text grow together from its corner; the lines keep their
// places in it (at 100 %: 34 units apart, the first 60 below the top, centred
// 310 in from the side).
void DrawTutorialBox(uint8_t anchor) {
    const float grow = TutorialBoxGrowth();
    const GuiImage& box = GuiImages[GuiInfoWindow];
    DrawGuiQuad(kNoWidget, 0, 0, box.width * grow, box.height * grow, GuiInfoWindow, nullptr, box.textOffset, anchor,
                0);
    const float scale = GameWindow.guiScale;
    if (scale <= 0.0f) return;
    const float halfW = static_cast<float>(GameWindow.width / 2) / scale;
    const float halfH = static_cast<float>(GameWindow.height / 2) / scale;
    const float middle = halfW - 310.0f * grow;
    const float x = anchor == kAnchorTopLeft ? -middle : middle;
    for (int i = 1; i <= Tutorial.lineCount; ++i) {
        DrawnQuad drawn;
        DrawGuiQuadSized(kNoWidget, x, halfH - grow * static_cast<float>(26 + 34 * i), 1, 1, GuiTextCarrier,
                         Tutorial.lines[i - 1], 0, grow, true, drawn);
    }
}

void DrawTutorialBoxAt(float x, float y) {
    const GuiImage& box = GuiImages[GuiInfoWindow];
    DrawGuiQuad(kNoWidget, x, y, box.width, box.height, GuiInfoWindow, nullptr, box.textOffset, kAnchorCentre, 0);
    // The lines as the corner box sets them: centred, from 26 units below its top.
    const GuiImage& carrier = GuiImages[GuiTextCarrier];
    // y is the box's centre, so half its height leads to the top edge, and the text follows the
    // box wherever it is placed. The first line comes 60 units below that edge.
    const float top = y + static_cast<float>(box.height) / 2.0f;
    for (int i = 1; i <= Tutorial.lineCount; ++i) {
        DrawGuiQuad(kNoWidget, x, top - 26.0f - 34.0f * static_cast<float>(i), carrier.width, carrier.height,
                    GuiTextCarrier, Tutorial.lines[i - 1], carrier.textOffset, kAnchorCentre, 0);
    }
}
