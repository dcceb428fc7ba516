#include "net/ship_access.h"

#include <algorithm>

bool MayBuild(const ShipAccess& access, const std::string& player, bool admin) {
    if (admin || (access.owner.empty() && access.open) || access.owner == player) return true;
    return std::find(access.builders.begin(), access.builders.end(), player) != access.builders.end();
}

bool MayManage(const ShipAccess& access, const std::string& player, bool admin) {
    return admin || (!access.owner.empty() && access.owner == player);
}

std::string AllowBuilder(ShipAccess& access, const std::string& name) {
    if (name.empty()) return "Say whom to allow: /allow NAME";
    if (name == access.owner ||
        std::find(access.builders.begin(), access.builders.end(), name) != access.builders.end())
        return name + " may build here already";
    if (access.builders.size() >= kMaxBuilders) return "This ship has as many builders as it may have";
    access.builders.push_back(name);
    return name + " may build here now";
}

std::string DenyBuilder(ShipAccess& access, const std::string& name) {
    const auto it = std::find(access.builders.begin(), access.builders.end(), name);
    if (it == access.builders.end()) return name + " is no builder of this ship";
    access.builders.erase(it);
    return name + " may no longer build here";
}
