#include "ui/online_play.h"

#include <vector>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/platform.h"
#include "defs/language.h"
#include "defs/options.h"
#include "io/ship_file.h"
#include "net/client_link.h"
#include "net/protocol.h"
#include "net/world_install.h"
#include "render/frame.h"
#include "ui/hud_messages.h"
#include "ui/player_figures.h"

namespace {

// Seconds the hosted server has to save its ships and stop.
constexpr double kServerStopSeconds = 30.0;

int64_t HostedServer = 0;            // the server program's id while hosting
std::vector<std::string> HostSaves;  // the player's ships it serves
LinkState ShownState = LinkState::Offline;

std::string ServerProgram() {
    const std::string self = PlatformExecutablePath();
    const size_t slash = self.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
    return folder + "/quarnel-server";
}

void Remember(const std::string& address, const std::string& name) {
    SetOptionText(GameOptions.serverUrl, address.c_str());
    SetOptionText(GameOptions.playerName, name.c_str());
    WriteOptions();
}

// The hosted server saves every ship as it stops; nothing else writes the
// saves meanwhile, and the player's ships are then read back from them.
void StopHostedServer() {
    if (HostedServer == 0) return;
    PlayerSavesHeld = true;
    if (!PlatformStopProgram(HostedServer, kServerStopSeconds)) LogWarning("The hosted server had to be ended");
    HostedServer = 0;
    RestoreOwnShips(HostSaves);
    LogInfo("Stopped hosting");
}

// Chat lines, joins and leaves of the others (the player's own join has its line), and
// a refusal or a lost server: then the link's status says why. Answers
// whether the status was shown.
bool ShowEvent(const LinkEvent& event, double now) {
    if (event.kind == LinkEventKind::Chat) {
        AddHudMessage(event.name + ": " + event.text, now);
        return false;
    }
    if (event.kind == LinkEventKind::Refused) {
        AddHudMessage(LinkStatusText(), now);
        return true;
    }
    // The wait for the next try shows at the top, by the second.
    if (event.kind == LinkEventKind::Lost || event.kind == LinkEventKind::Notice) {
        AddHudMessage(event.text, now);
        return event.kind == LinkEventKind::Lost;
    }
    if (event.text == GameOptions.playerName) return false;
    const bool joined = event.kind == LinkEventKind::PlayerJoined;
    AddHudMessage(
        FillText(joined ? InterfaceTextOr(TextPlayerJoined, "{1} joined") : InterfaceTextOr(TextPlayerLeft, "{1} left"),
                 event.text),
        now);
    return false;
}

}  // namespace

bool JoinServer(const std::string& address, const std::string& name, const std::string& password,
                const std::string& serverPassword) {
    LeaveOnlinePlay();
    Remember(address, name);
    return StartJoin(address, name, PlatformSeconds(), password, serverPassword);
}

bool HostGame(const std::string& name) {
    LeaveOnlinePlay();
    SetOptionText(GameOptions.playerName, name.c_str());
    WriteOptions();
    // The server reads the player's ships from their saves as it starts.
    HostSaves = SaveOwnShips();
    const std::string port = std::to_string(kDefaultPort);
    HostedServer = PlatformStartProgram(ServerProgram(), {"--port", port, "--data", Paths.saves});
    if (HostedServer == 0) return LogWarning("Unable to start the server program to host a game");
    LogInfoText("Hosting a game on port", port.c_str());
    if (StartJoin("127.0.0.1:" + port, name, PlatformSeconds())) return true;
    StopHostedServer();
    return false;
}

bool HostingGame() { return HostedServer != 0; }

void LeaveOnlinePlay() {
    LeaveServer();
    StopHostedServer();
}

void ShowLinkNews(double now) {
    KeepPlayerFigures();
    bool ended = false;  // a refusal or a lost server, whose line is shown
    for (const LinkEvent& event : TakeLinkEvents()) ended = ShowEvent(event, now) || ended;
    const LinkState state = LinkStateNow();
    if (state == LinkState::Connecting || state == LinkState::Joining) RequestRedraw();  // the join's progress
    if (state == ShownState && !ended) return;
    ShownState = state;
    if (!ended && (state == LinkState::Joined || state == LinkState::Offline)) AddHudMessage(LinkStatusText(), now);
    if (state == LinkState::Offline) StopHostedServer();
}
