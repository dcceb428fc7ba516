#include "ui/menus_ship_yard.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "building/clipboard.h"
#include "building/ship_yard.h"
#include "building/symmetry.h"
#include "core/error_log.h"
#include "core/locks.h"
#include "defs/language.h"
#include "input/ui_mode.h"
#include "io/ship_save_name.h"
#include "net/client_link.h"
#include "player/player.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "ui/menu_state.h"
#include "ui/text_entry_input.h"
#include "ui/widgets.h"

namespace {

// The page's texts, with the English that stands in for a language file
// written before them.
struct Label {
    InterfaceTextId id;
    const char* english;
};
constexpr Label kShipHead{TextShipColumn, "Ship"}, kBlocksHead{TextBlocksColumn, "Blocks"},
    kMassHead{TextMassColumn, "Mass"}, kSavedHead{TextLastSavedColumn, "Last saved"},
    kCurrent{TextCurrentShip, "(current)"}, kPickBlueprint{TextPickBlueprint, "Blueprints: pick one to paste"},
    kNoBlueprints{TextNoBlueprints, "No blueprints yet: Ctrl+B saves the clipboard as one"},
    kRenameHint{TextRenameHint, "Type the ship's new name, then Enter"}, kNewShip{TextYardNewShip, "New ship {1}"},
    kOpened{TextYardOpened, "Opened {1}"}, kRenamed{TextYardRenamed, "Rename of {1} to {2}"},
    kCopied{TextYardCopied, "Copy of {1} as {2}"}, kDeletedKept{TextYardDeletedKept, "Deleted {1}, kept as {2}"},
    kDeleted{TextYardDeleted, "Deleted {1}"}, kBlueprint{TextYardBlueprint, "Blueprint {1}"},
    kBlueprintReady{TextYardBlueprintReady, "Blueprint {1} ready to paste"},
    kFailed{TextYardFailed, "{1} failed (see the log)"}, kUploaded{TextYardUploaded, "Uploaded {1} to the server"},
    kDownloaded{TextYardDownloaded, "Downloaded {1} as {2}"}, kNotJoined{TextYardNotJoined, "Join a server first"};
// The last two only while joined: the selected ship goes to the server as a
// new ship, the current (server) ship comes into the player's saves.
constexpr const char* kButtonEnglish[] = {"New",        "Open", "Rename", "Duplicate", "Delete",
                                          "Blueprints", "Back", "Upload", "Download"};
constexpr int kBackButton = 6;
constexpr int kOfflineButtons = 7;

const char* Text(const Label& label) { return InterfaceTextOr(label.id, label.english); }
std::string Text(const Label& label, const std::string& first, const std::string& second = std::string()) {
    return FillText(Text(label), first, second);
}
const char* ButtonText(int which) {
    const int number = which < kOfflineButtons    ? TextFirstYardButton + which
                       : which == kOfflineButtons ? TextYardUpload
                                                  : TextYardDownload;
    return InterfaceTextOr(number, kButtonEnglish[which]);
}

enum class Request { None, New, Open, Rename, Duplicate, Delete, Paste, Upload, UploadBlueprint, Download };

struct YardState {
    std::vector<ShipFileInfo> ships;
    std::vector<std::string> blueprints;
    std::string selected;  // the ship the buttons act on
    // Shared by both lists, so opening the blueprints sets it to 0 first.
    int first = 0;         // first line shown
    Request request = Request::None;
    // Stays set after the request is taken: RenameTo still needs the old name from it when the
    // typed line arrives.
    std::string argument;
    std::string status;   // the outcome of the last request
    std::string current;  // the current ship's name, read outside the click
};
YardState Yard;  // main thread only

std::string SavedText(int64_t savedAt) {
    const std::time_t at = static_cast<std::time_t>(savedAt);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&at));
    return text;
}

std::string MassText(double mass) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", mass);
    return text;
}

// Only records the request, so a second one before RunShipYardRequest replaces the first.
void Ask(Request request, const std::string& argument) {
    Yard.request = request;
    Yard.argument = argument;
    // Opening, making a ship and picking a blueprint go back to building.
    if (request == Request::New || request == Request::Open || request == Request::Paste) Menu.closeRequest = 1;
}

// The line counts from the start of the whole list, not from the first line shown. The rebuild is
// what moves the highlight, since AddShipLine picks the image when it adds the line.
void SelectShip(int32_t line) {
    if (line >= 0 && line < static_cast<int>(Yard.ships.size())) Yard.selected = Yard.ships[line].name;
    BuildShipYard();
}

void Scroll(int32_t step) {
    const int lines =
        Menu.screen == ScreenShipYard ? static_cast<int>(Yard.ships.size()) : static_cast<int>(Yard.blueprints.size());
    // The minimum must be taken first. With 20 lines the last start is 20 - 12 = 8; with 5 lines
    // the limit is -7, which the outer maximum lifts to 0.
    Yard.first = std::max(0, std::min(Yard.first + step, lines - kShipYardLines));
    Menu.screen == ScreenShipYard ? BuildShipYard() : BuildBlueprintList();
}

void Button(int32_t which) {
    switch (which) {
        case 0: Ask(Request::New, FreeShipName("Ship")); break;
        case 1: Ask(Request::Open, Yard.selected); break;
        case 2: Ask(Request::Rename, Yard.selected); break;
        case 3: Ask(Request::Duplicate, Yard.selected); break;
        case 4: Ask(Request::Delete, Yard.selected); break;
        case 5: Yard.first = 0, BuildBlueprintList(); break;
        case 7: Ask(Request::Upload, Yard.selected); break;
        case 8: Ask(Request::Download, Yard.current); break;
        default: BuildMainMenu(); break;
    }
}

void PickBlueprint(int32_t line) {
    if (line >= 0 && line < static_cast<int>(Yard.blueprints.size())) Ask(Request::Paste, Yard.blueprints[line]);
}

void UploadBlueprintLine(int32_t line) {
    if (line >= 0 && line < static_cast<int>(Yard.blueprints.size()))
        Ask(Request::UploadBlueprint, Yard.blueprints[line]);
}

void AddScrollArrows(int lines) {
    if (lines <= kShipYardLines) return;
    AddWidget(GuiScrollUp, 0, "", -860, kShipYardListTop, Scroll, -1);
    AddWidget(GuiScrollDown, 0, "", -860, kShipYardListTop - (kShipYardLines - 1) * kShipYardLineStep, Scroll, 1);
}

// A plain label of any length: AddWidget leaves out one-character texts.
void AddText(const std::string& text, int x, int y) {
    // The label goes on by index, and the widget just added is the last one. Without the null test
    // a refused widget would leave the previous one relabelled.
    if (AddWidget(GuiPlainLabel, 0, "", static_cast<int16_t>(x), static_cast<int16_t>(y), nullptr, kOwnIndexArgument))
        SetWidgetLabel(Widgets.count - 1, text.c_str());
}

void AddShipLine(int line, int y, const std::string& current) {
    const ShipFileInfo& ship = Yard.ships[line];
    const std::string name = ship.name + (ship.name == current ? std::string(" ") + Text(kCurrent) : "");
    AddWidget(ship.name == Yard.selected ? GuiChosenEntry : GuiEntry, 0, name.c_str(), -600, y, SelectShip, line);
    AddText(std::to_string(ship.blocks), -200, y);
    AddText(MassText(ship.mass), 100, y);
    AddText(SavedText(ship.savedAt), 450, y);
}

// A request's outcome, shown on the page and written to the log.
void Report(bool done, const std::string& what) {
    Yard.status = done ? what : Text(kFailed, what);
    LogInfoText("Ship yard:", Yard.status.c_str());
}

// After the name was typed, back to the page, which shows the outcome.
void RenameTo(const char* line) {
    const bool done = RenameShip(Yard.argument, line);
    Report(done, Text(kRenamed, Yard.argument, line));
    if (done) Yard.selected = line;
    Yard.current = CurrentShipName();
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        if (UiMode == UiPlay) ToggleMenu(GamePlayer);
    }
    if (UiMode == UiMenu) BuildShipYard();
}

void StartRename() {
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        if (UiMode == UiMenu) ToggleMenu(GamePlayer);
    }
    OpenTextEntryFor(RenameTo, Text(kRenameHint));
}

void PasteBlueprint(const std::string& name) {
    Clipboard clip;
    if (!LoadBlueprint(name.c_str(), clip)) return Report(false, Text(kBlueprint, name));
    SetClipboard(clip);
    SetPasting(true);
    Report(true, Text(kBlueprintReady, name));
}

void UploadFile(const std::string& path, const std::string& name) {
    if (LinkStateNow() != LinkState::Joined) return Report(false, Text(kNotJoined));
    Report(UploadShipFile(path, name), Text(kUploaded, name));
}

void DownloadCurrent(const std::string& name) {
    if (LinkStateNow() != LinkState::Joined) return Report(false, Text(kNotJoined));
    uint16_t index;
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        index = GamePlayer.shipIndex;
    }
    const std::string saved = DownloadShip(index);
    Report(!saved.empty(), Text(kDownloaded, name, saved));
}

// Half the window's height in layout units: 540 on a 16:9 window, more on a
// taller one.
float VisibleHalfHeight() {
    const float scale = GameWindow.guiScale;
    return scale > 0.0f ? std::max(540.0f, 540.0f * GameWindow.guiScaleY / scale) : 540.0f;
}

// Seven buttons do not fit one row of the 1920-unit layout: four above,
// three below (and while joined the transfers in a third row below those),
// each row centred, spaced by the size the buttons are drawn at (they grow
// on a small window) and kept above the window's lower edge. Answers the
// top of the upper row.
float AddYardButtons() {
    const bool joined = LinkStateNow() == LinkState::Joined;
    const int rows[] = {4, 3, joined ? 2 : 0};
    const int rowCount = joined ? 3 : 2;
    const GuiImage& image = GuiImages[GuiButton];
    // The upper row may grow only as far as it stays in the window.
    const float scale = GameWindow.guiScale;
    const float room = scale > 0.0f ? std::max(1920.0f, 1920.0f * GameWindow.guiScaleX / scale) : 1920.0f;
    const float grow = std::min(GameWindow.interfaceFactor.load(), room / (rows[0] * (image.width + 20.0f)));
    const float stepX = (image.width + 20) * grow, stepY = (image.height + 8) * grow;
    const float bottomRow = -VisibleHalfHeight() + (image.height / 2 + 10) * grow;
    const float topRow = bottomRow + (rowCount - 1) * stepY;
    for (int row = 0, b = 0; row < rowCount; ++row) {
        for (int place = 0; place < rows[row]; ++place, ++b) {
            const float column = place - (rows[row] - 1) / 2.0f;
            AddWidget(GuiButton, 0, ButtonText(b), static_cast<int16_t>(column * stepX),
                      static_cast<int16_t>(topRow - row * stepY), Button, b);
        }
    }
    return topRow + image.height / 2 * grow;
}

}  // namespace

void EnterShipYard() {
    Yard.status.clear();
    Yard.first = 0;
    BuildShipYard();
}

void BuildShipYard() {
    ClearWidgets();
    Menu.screen = ScreenShipYard;
    Yard.ships = ListShips();
    const std::string current = Yard.current;
    if (Yard.selected.empty()) Yard.selected = current;
    AddWidget(GuiPlainLabel, TextShipYard, "", 0, 470, nullptr, kOwnIndexArgument);
    AddWidget(GuiPlainLabel, 0, Text(kShipHead), -600, 400, nullptr, kOwnIndexArgument);
    AddWidget(GuiPlainLabel, 0, Text(kBlocksHead), -200, 400, nullptr, kOwnIndexArgument);
    AddWidget(GuiPlainLabel, 0, Text(kMassHead), 100, 400, nullptr, kOwnIndexArgument);
    AddWidget(GuiPlainLabel, 0, Text(kSavedHead), 450, 400, nullptr, kOwnIndexArgument);
    const int count = static_cast<int>(Yard.ships.size());
    for (int line = Yard.first, shown = 0; line < count && shown < kShipYardLines; ++line, ++shown)
        AddShipLine(line, kShipYardListTop - shown * kShipYardLineStep, current);
    AddScrollArrows(count);
    const float buttonsTop = AddYardButtons();
    if (!Yard.status.empty()) AddText(Yard.status, 0, static_cast<int>(buttonsTop + 40.0f));
}

void BuildBlueprintList() {
    ClearWidgets();
    Menu.screen = ScreenBlueprints;
    Yard.blueprints = ListBlueprints();
    AddWidget(GuiPlainLabel, 0, Text(Yard.blueprints.empty() ? kNoBlueprints : kPickBlueprint), 0, 420, nullptr,
              kOwnIndexArgument);
    const int count = static_cast<int>(Yard.blueprints.size());
    // While joined each line can go to the server as a new ship, too.
    const bool joined = LinkStateNow() == LinkState::Joined;
    for (int line = Yard.first, shown = 0; line < count && shown < kShipYardLines; ++line, ++shown) {
        const int16_t y = static_cast<int16_t>(kShipYardListTop - shown * kShipYardLineStep);
        AddWidget(GuiEntry, 0, Yard.blueprints[line].c_str(), 0, y, PickBlueprint, line);
        if (joined) AddWidget(GuiEntry, 0, ButtonText(kOfflineButtons), 500, y, UploadBlueprintLine, line);
    }
    AddScrollArrows(count);
    AddWidget(GuiButton, 0, ButtonText(kBackButton), 0, -420, Button, kBackButton);
}

// The page is built inside the click handler, which holds the player, so
// the current ship's name is read here, after it, and the page built again
// when it changed.
static void RefreshCurrentName() {
    if (UiMode != UiMenu || Menu.screen != ScreenShipYard) return;
    const std::string current = CurrentShipName();
    if (current == Yard.current) return;
    // The selection follows the current ship only if it was on the old one or empty; another
    // chosen ship stays selected.
    if (Yard.selected.empty() || Yard.selected == Yard.current) Yard.selected = current;
    // Must come before the rebuild, which takes the current name from here.
    Yard.current = current;
    BuildShipYard();
}

void RunShipYardRequest() {
    const Request request = Yard.request;
    const std::string name = Yard.argument;
    Yard.request = Request::None;
    switch (request) {
        case Request::New: Report(CreateShip(name), Text(kNewShip, name)); break;
        case Request::Open: Report(OpenShip(name), Text(kOpened, name)); break;
        case Request::Rename: StartRename(); return;
        case Request::Duplicate: {
            const std::string copy = FreeShipName(name + " copy");
            Report(DuplicateShip(name, copy), Text(kCopied, name, copy));
            break;
        }
        case Request::Delete: {
            const std::string aside = DeleteShip(name);
            Report(!aside.empty(), aside.empty() ? Text(kDeleted, name) : Text(kDeletedKept, name, aside));
            if (!aside.empty()) Yard.selected.clear();
            break;
        }
        case Request::Paste: PasteBlueprint(name); break;
        case Request::Upload: UploadFile(ShipSavePath(name.c_str()), name); break;
        case Request::UploadBlueprint:
            UploadFile(BlueprintPath(name.c_str()), name);
            if (UiMode == UiMenu) BuildShipYard();  // where the outcome shows
            break;
        case Request::Download: DownloadCurrent(name); break;
        case Request::None: return RefreshCurrentName();
    }
    if (UiMode == UiMenu && Menu.screen == ScreenShipYard) BuildShipYard();
    RefreshCurrentName();
}
