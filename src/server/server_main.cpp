#include "server/server_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/locks.h"
#include "core/platform.h"
#include "core/stop_request.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "net/net_server.h"
#include "net/passwords.h"
#include "net/protocol.h"
#include "net/server_world.h"
#include "server/server_settings.h"

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The server keeps its ships beside the player's, in a folder of its own,
// and its log beside the game's.
void UseServerPaths(const std::string& data) {
    const bool installed = Paths.layout == GameLayout::Installed;
    const std::string logFolder = FolderOf(Paths.log);
    Paths.log = logFolder.empty() ? "server.txt" : logFolder + "/server.txt";
    if (!data.empty()) Paths.saves = data;
    else Paths.saves = installed ? FolderOf(Paths.saves) + "/server" : "server";
}

bool Usage() {
    std::fprintf(stderr, "usage: quarnel-server [--port N] [--data DIR] [--password-file F]\n");
    return false;
}

bool StartUp(const ServerOptions& options) {
    if (!InitGamePaths()) {
        std::fprintf(stderr, "Unable to find the program's folder or the home folder\n");
        return false;
    }
    UseServerPaths(options.data);
    PlatformMakeDirectory(FolderOf(Paths.log).c_str());
    ErrorLogInit();
    LogInfo("Quarnel server, version 0.23.0 Demo");
    LogInfoText("Ship folder:", Paths.saves.c_str());
    if (!PlatformMakeDirectory(Paths.saves.c_str())) return LogError("Unable to create the server's ship folder");
    QuitFlag = 0;
    CatchStopRequests();
    SetOptionDefaults();
    if (LoadMaterialTable() == 0 || LoadComponentTable() == 0) return false;
    return OpenServerWorld();
}

void Run(NetServer& server) {
    double nextSave = PlatformSeconds() + kServerSavePeriod;
    while (!QuitFlag) {
        ServiceServer(server, 10, PlatformSeconds());
        if (PlatformSeconds() < nextSave) continue;
        SaveServerShips(server, PlatformSeconds());
        nextSave = PlatformSeconds() + kServerSavePeriod;
    }
}

}  // namespace

bool ReadServerOptions(int argc, char** argv, ServerOptions& out) {
    out = ServerOptions{kDefaultPort, "", "", ""};
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 1 || port > 65535) return Usage();
            out.port = static_cast<uint16_t>(port);
        } else if (std::strcmp(argv[i], "--data") == 0 && hasValue) {
            out.data = argv[++i];
        } else if (std::strcmp(argv[i], "--bind") == 0 && hasValue) {
            out.bind = argv[++i];
        } else if (std::strcmp(argv[i], "--password-file") == 0 && hasValue) {
            out.passwordFile = argv[++i];
        } else {
            return Usage();
        }
    }
    return true;
}

int ServerMain(int argc, char** argv) {
    ServerOptions options;
    if (!ReadServerOptions(argc, argv, options)) return 2;
    if (!StartUp(options)) return 1;
    NetServer server;
    // A server asked to be closed never starts open.
    if (!options.passwordFile.empty() && !ReadPasswordFile(options.passwordFile, server.password)) return 1;
    if (!ReadServerSettings(Paths.saves + "/settings", server.rules)) return 1;
    if (!StartServer(server, options.bind, options.port, Paths.saves + "/.transfer")) return 1;
    Run(server);
    LogInfo("Server stopping");
    StopServer(server);
    const bool saved = SaveServerWorld();
    ExitSaveDone();
    LogInfo(saved ? "Server stopped, every ship saved" : "Server stopped; a ship could not be saved");
    return saved ? 0 : 1;
}
