#include "ui/menus_online.h"

#include <mutex>
#include <string>

#include "core/error_log.h"
#include "core/locks.h"
#include "core/platform.h"
#include "defs/language.h"
#include "defs/options.h"
#include "input/ui_mode.h"
#include "net/client_link.h"
#include "player/player.h"
#include "render/gui_images.h"
#include "ui/hud_messages.h"
#include "ui/menu_state.h"
#include "ui/online_play.h"
#include "ui/text_entry_input.h"
#include "ui/widgets.h"

namespace {

enum class Request { None, Address, Name, Password, ServerPassword, Join, Host, Leave };
Request Pending = Request::None;  // main thread only

// Typed on the page and kept for this run of the game only: never written to
// the options file or the log.
std::string Password;
std::string ServerPassword;

enum Button : int32_t { kAddress, kName, kPassword, kServerPassword, kJoin, kHost, kLeave, kBack };

void Ask(int32_t button) {
    switch (button) {
        case kAddress: Pending = Request::Address; break;
        case kName: Pending = Request::Name; break;
        case kPassword: Pending = Request::Password; break;
        case kServerPassword: Pending = Request::ServerPassword; break;
        case kJoin: Pending = Request::Join, Menu.closeRequest = 1; break;
        case kHost: Pending = Request::Host, Menu.closeRequest = 1; break;
        case kLeave: Pending = Request::Leave; break;
        default: BuildMainMenu(); break;
    }
}

// A plain label of any length: AddWidget leaves out one-character texts.
void AddText(const std::string& text, int16_t x, int16_t y) {
    if (AddWidget(GuiPlainLabel, 0, "", x, y, nullptr, kOwnIndexArgument))
        SetWidgetLabel(Widgets.count - 1, text.c_str());
}

// A password on the page: one star for each character.
std::string Stars(const std::string& secret) { return std::string(secret.size(), '*'); }

void AddField(InterfaceTextId id, const char* english, const char* value, int16_t y, int32_t button) {
    AddText(FillText(InterfaceTextOr(id, english), value), -250, y);
    AddWidget(GuiButton, 0, InterfaceTextOr(TextChange, "Change"), 550, y, Ask, button);
}

// Back on the page once the line is typed, with the menu open again.
void ReopenPage() {
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        if (UiMode == UiPlay) ToggleMenu(GamePlayer);
    }
    if (UiMode == UiMenu) BuildOnlinePage();
}

void TakeAddress(const char* line) {
    SetOptionText(GameOptions.serverUrl, line);
    WriteOptions();
    ReopenPage();
}

void TakeName(const char* line) {
    SetOptionText(GameOptions.playerName, line);
    WriteOptions();
    ReopenPage();
}

void TakePassword(const char* line) {
    Password = line;
    ReopenPage();
}

void TakeServerPassword(const char* line) {
    ServerPassword = line;
    ReopenPage();
}

void AskForLine(const char* hint, TextLineTaker taker, bool hidden = false) {
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        if (UiMode == UiMenu) ToggleMenu(GamePlayer);
    }
    OpenTextEntryFor(taker, hint, hidden);
}

}  // namespace

void BuildOnlinePage() {
    ClearWidgets();
    Menu.screen = ScreenOnline;
    // Rows stand 145 units apart, so no two Change buttons overlap.
    AddWidget(GuiPlainLabel, TextOnlinePlay, "", 0, 460, nullptr, kOwnIndexArgument);
    AddField(TextServerAddress, "Server address: {1}", GameOptions.serverUrl, 330, kAddress);
    AddField(TextPlayerName, "Player name: {1}", GameOptions.playerName, 185, kName);
    AddField(TextPassword, "Password: {1}", Stars(Password).c_str(), 40, kPassword);
    AddField(TextServerPassword, "Server password: {1}", Stars(ServerPassword).c_str(), -105, kServerPassword);
    AddWidget(GuiButton, 0, InterfaceTextOr(TextJoinServer, "Join a server"), -450, -250, Ask, kJoin);
    AddWidget(GuiButton, 0, InterfaceTextOr(TextHostGame, "Host a game"), 0, -250, Ask, kHost);
    if (LinkStateNow() != LinkState::Offline || HostingGame())
        AddWidget(GuiButton, 0, InterfaceTextOr(TextLeaveServer, "Leave the server"), 450, -250, Ask, kLeave);
    const std::string status = LinkStatusText();
    if (!status.empty()) AddText(status, 0, -345);
    AddWidget(GuiButton, 0, InterfaceTextOr(TextFirstYardButton + 6, "Back"), 0, -460, Ask, kBack);
}

void RunOnlineRequest() {
    const Request request = Pending;
    Pending = Request::None;
    switch (request) {
        case Request::Address:
            return AskForLine(InterfaceTextOr(TextAddressHint, "Type the server's address, then Enter"), TakeAddress);
        case Request::Name:
            return AskForLine(InterfaceTextOr(TextNameHint, "Type your player name, then Enter"), TakeName);
        case Request::Password:
            return AskForLine(
                InterfaceTextOr(TextPasswordHint, "Type your password (a new name is claimed with it), then Enter"),
                TakePassword, true);
        case Request::ServerPassword:
            return AskForLine(InterfaceTextOr(TextServerPasswordHint, "Type the server's password, then Enter"),
                              TakeServerPassword, true);
        case Request::Join:
            if (!JoinServer(GameOptions.serverUrl, GameOptions.playerName, Password, ServerPassword))
                AddHudMessage(LinkStatusText(), PlatformSeconds());
            break;
        case Request::Host:
            if (!HostGame(GameOptions.playerName)) LogWarning(InterfaceTextOr(TextHostFailed, "Hosting failed"));
            break;
        case Request::Leave: LeaveOnlinePlay(); break;
        case Request::None: return;
    }
    if (UiMode == UiMenu && Menu.screen == ScreenOnline) BuildOnlinePage();
}
