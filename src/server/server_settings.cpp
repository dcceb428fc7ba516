#include "server/server_settings.h"

#include <cstdlib>
#include <fstream>

#include "core/error_log.h"
#include "core/platform.h"

namespace {

// ENet numbers its peers in 12 bits; this leaves room for the ones still
// handshaking.
constexpr long kMostPlayers = 1024;

bool ReadPlayers(const std::string& text, ServerRules& rules) {
    char* end = nullptr;
    const long players = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || players < 1 || players > kMostPlayers) return false;
    rules.maxPlayers = static_cast<size_t>(players);
    LogInfoInt("Players at most:", static_cast<int>(players));
    return true;
}

}  // namespace

bool ReadServerSettings(const std::string& path, ServerRules& rules) {
    if (PlatformFileKind(path.c_str()) == FileKind::Missing) return true;
    std::ifstream in(path);
    if (!in) return LogError(("Unable to read the server's settings " + path).c_str());
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("admin ", 0) == 0 && line.size() > 6) {
            rules.admins.push_back(line.substr(6));
            LogInfoText("Admin:", rules.admins.back().c_str());
        } else if (line.rfind("players ", 0) == 0) {
            if (!ReadPlayers(line.substr(8), rules))
                LogInfoText("Skipped a bad players setting:", line.substr(0, 80).c_str());
        } else {
            LogInfoText("Skipped a setting the server does not know:", line.substr(0, 80).c_str());
        }
    }
    return true;
}
