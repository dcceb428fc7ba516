// quarnel-tool server-status HOST[:PORT]: who plays on a server and which
// ships it holds, asked without joining as a player.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/error_log.h"
#include "net/client_link.h"
#include "net/server_status.h"

static int ServerStatusCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: quarnel-tool server-status HOST[:PORT]\n");
        return 1;
    }
    ErrorLogToFile(false);
    ServerStatus status;
    std::string why;
    if (!QueryServerStatus(args[0], kJoinTimeout, status, why)) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    for (const std::string& name : status.players) std::printf("player %s\n", name.c_str());
    for (const WireShipStatus& ship : status.ships) std::printf("ship %s %u\n", ship.name.c_str(), ship.blocks);
    return 0;
}

QUARNEL_TOOL_COMMAND(server_status, "server-status", "HOST[:PORT]  the players and ships of a server",
                     ServerStatusCommand);
