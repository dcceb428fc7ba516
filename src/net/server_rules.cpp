#include "net/server_rules.h"

#include <algorithm>

#include "core/error_log.h"

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

ShipAccess& AccessOf(ServerRules& rules, uint16_t ship) { return rules.access[ship]; }

std::string Who(const std::vector<std::string>& playing) {
    std::string line = "Playing:";
    for (const std::string& name : playing) line += " " + name;
    return line;
}

CommandOutcome RunAdminCommand(ServerRules& rules, const ChatCommand& command, const std::string& player, uint16_t ship,
                               const std::vector<std::string>& playing) {
    if (!IsAdmin(rules, player)) return {"Only an admin may do that", {}};
    ShipAccess& access = AccessOf(rules, ship);
    switch (command.kind) {
        case ChatCommandKind::TakeOver:
            access.owner = player;
            LogInfoText("Ship taken over by admin", player.c_str());
            return {"This ship is yours now", {}};
        case ChatCommandKind::Close: access.open = false; return {"Only its builders may build on this ship now", {}};
        case ChatCommandKind::Ban:
            if (!Listed(rules.banned, command.name)) rules.banned.push_back(command.name);
            LogInfoText("Banned by admin:", command.name.c_str());
            return {command.name + " is banned", Listed(playing, command.name) ? command.name : ""};
        default:
            if (!Listed(playing, command.name)) return {command.name + " is not playing", {}};
            LogInfoText("Kicked by admin:", command.name.c_str());
            return {command.name + " was let go", command.name};
    }
}

}  // namespace

bool IsAdmin(const ServerRules& rules, const std::string& player) { return Listed(rules.admins, player); }

bool IsBanned(const ServerRules& rules, const std::string& player) { return Listed(rules.banned, player); }

bool MayBuildOn(const ServerRules& rules, uint16_t ship, const std::string& player) {
    const auto it = rules.access.find(ship);
    return it == rules.access.end() || MayBuild(it->second, player, IsAdmin(rules, player));
}

CommandOutcome RunChatCommand(ServerRules& rules, const ChatCommand& command, const std::string& player, uint16_t ship,
                              const std::vector<std::string>& playing) {
    switch (command.kind) {
        case ChatCommandKind::Who: return {Who(playing), {}};
        case ChatCommandKind::Help: return {ChatCommandHelp(), {}};
        case ChatCommandKind::Allow:
        case ChatCommandKind::Deny: {
            ShipAccess& access = AccessOf(rules, ship);
            if (!MayManage(access, player, IsAdmin(rules, player)))
                return {"Only the ship's owner or an admin may say who builds on it", {}};
            return {command.kind == ChatCommandKind::Allow ? AllowBuilder(access, command.name)
                                                           : DenyBuilder(access, command.name),
                    {}};
        }
        case ChatCommandKind::Kick:
        case ChatCommandKind::Ban:
        case ChatCommandKind::TakeOver:
        case ChatCommandKind::Close: return RunAdminCommand(rules, command, player, ship, playing);
        default: return {"Unknown command; /help lists them", {}};
    }
}
