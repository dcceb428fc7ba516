// The server's rules for its players: who may build on which ship, who is
// an admin, who is banned, and what each chat command does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/chat_command.h"
#include "net/ship_access.h"

struct ServerRules {
    std::map<uint16_t, ShipAccess> access;  // by ship index; a ship missing here is the server's own, open
    std::vector<std::string> admins;
    std::vector<std::string> banned;  // names, for as long as the server runs
    size_t maxPlayers = 32;           // playing at once
};

bool IsAdmin(const ServerRules& rules, const std::string& player);
bool IsBanned(const ServerRules& rules, const std::string& player);
bool MayBuildOn(const ServerRules& rules, uint16_t ship, const std::string& player);

// What a command asks of the server besides its reply to the asker.
struct CommandOutcome {
    std::string reply;
    std::string letGo;  // a player to disconnect (kick, ban); empty for none
};

// Carries out a command of player, who stands on ship; playing names every
// player of the server (for /who and to find whom to kick).
CommandOutcome RunChatCommand(ServerRules& rules, const ChatCommand& command, const std::string& player, uint16_t ship,
                              const std::vector<std::string>& playing);
