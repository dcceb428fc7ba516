// Who may build on a ship of the server: its owner (who made or uploaded
// it) and the builders the owner allowed. A ship the server made itself has
// no owner and is open to every player until an admin closes it. Others may
// look, but their edits are refused with a message. Admins (named in the
// server's settings) may build anywhere and take a ship over.
#pragma once

#include <string>
#include <vector>

constexpr size_t kMaxBuilders = 64;

struct ShipAccess {
    std::string owner;  // empty: the server's own ship
    bool open = true;   // a server ship every player may build on
    std::vector<std::string> builders;
};

bool MayBuild(const ShipAccess& access, const std::string& player, bool admin);
// Whether player may change who builds on the ship (its owner or an admin).
bool MayManage(const ShipAccess& access, const std::string& player, bool admin);
// Adds or takes away a builder; answers the line the asker is told.
std::string AllowBuilder(ShipAccess& access, const std::string& name);
std::string DenyBuilder(ShipAccess& access, const std::string& name);
