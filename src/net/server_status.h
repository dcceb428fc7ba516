// Asking a server who plays and which ships it holds, without joining as a
// player.
#pragma once

#include <string>
#include <vector>

#include "net/protocol.h"

struct ServerStatus {
    std::vector<std::string> players;
    std::vector<WireShipStatus> ships;
};

// Asks "HOST[:PORT]" and waits up to seconds for the whole answer; false
// with why set ("No answer from HOST:PORT within 5 s", a refusal's text).
bool QueryServerStatus(const std::string& address, double seconds, ServerStatus& out, std::string& why);
