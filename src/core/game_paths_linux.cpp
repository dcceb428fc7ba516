// The Linux layouts: an installed game follows the XDG folders.
#include <cstdlib>

#include "core/game_paths.h"
#include "core/platform.h"

// The build says which layout it makes and, for an installed game, where
// the data lies seen from the folder of the executable ("../share/quarnel").
#ifndef QUARNEL_INSTALLED_LAYOUT
#define QUARNEL_INSTALLED_LAYOUT 0
#endif
#ifndef QUARNEL_DATA_FROM_BIN
#define QUARNEL_DATA_FROM_BIN "../share/quarnel"
#endif

namespace {

constexpr const char* kGameFolder = "/quarnel";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// An XDG folder: the variable when it is absolute, else its default under home.
std::string XdgFolder(const std::string& value, const std::string& home, const char* fallback) {
    if (!value.empty() && value[0] == '/') return value;
    return home + fallback;
}

}  // namespace

GameLayout BuiltLayout(const std::string&) {
    return QUARNEL_INSTALLED_LAYOUT ? GameLayout::Installed : GameLayout::InPlace;
}

UserFolders EnvironmentUserFolders() {
    return UserFolders{PlatformHomeDirectory(), Environment("XDG_CONFIG_HOME"), Environment("XDG_DATA_HOME"),
                       Environment("XDG_STATE_HOME")};
}

GamePaths GamePathsFor(GameLayout layout, const std::string& executableDir, const UserFolders& folders) {
    if (layout == GameLayout::InPlace) return GamePaths{};
    return InstalledGamePaths(executableDir + "/" + QUARNEL_DATA_FROM_BIN + "/",
                              XdgFolder(folders.configHome, folders.home, "/.config") + kGameFolder,
                              XdgFolder(folders.dataHome, folders.home, "/.local/share") + kGameFolder,
                              XdgFolder(folders.stateHome, folders.home, "/.local/state") + kGameFolder);
}
