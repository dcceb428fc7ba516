// The Windows layouts: the zip's copy runs in place; the installer's copy,
// marked by the file it writes beside the program, keeps the options in
// %APPDATA%\Quarnel and the ships, blueprints, screenshots and the log in
// %LOCALAPPDATA%\Quarnel, where a player may write (Program Files is not).
#include <algorithm>
#include <cstdlib>

#include "core/game_paths.h"
#include "core/platform.h"

namespace {

constexpr const char* kGameFolder = "/Quarnel";
// What the installer writes beside the program; the zip has no such file.
constexpr const char* kInstalledMark = "/installed.txt";

// A folder from the environment with forward slashes, so every level of a
// path below it can be made; empty when unset.
std::string EnvironmentFolder(const char* name) {
    const char* value = std::getenv(name);
    std::string folder = value != nullptr ? value : "";
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

bool Absolute(const std::string& folder) {
    return (folder.size() >= 3 && folder[1] == ':' && folder[2] == '/') || folder.rfind("//", 0) == 0;
}

// The folder when it is absolute, else its default under the profile.
std::string KnownFolder(const std::string& value, const std::string& home, const char* fallback) {
    return Absolute(value) ? value : home + fallback;
}

}  // namespace

GameLayout BuiltLayout(const std::string& executableDir) {
    return PlatformFileExists((executableDir + kInstalledMark).c_str()) ? GameLayout::Installed : GameLayout::InPlace;
}

UserFolders EnvironmentUserFolders() {
    return UserFolders{EnvironmentFolder("USERPROFILE"), EnvironmentFolder("APPDATA"),
                       EnvironmentFolder("LOCALAPPDATA"), EnvironmentFolder("LOCALAPPDATA")};
}

GamePaths GamePathsFor(GameLayout layout, const std::string& executableDir, const UserFolders& folders) {
    if (layout == GameLayout::InPlace) return GamePaths{};
    return InstalledGamePaths(executableDir + "/config/",
                              KnownFolder(folders.configHome, folders.home, "/AppData/Roaming") + kGameFolder,
                              KnownFolder(folders.dataHome, folders.home, "/AppData/Local") + kGameFolder,
                              KnownFolder(folders.stateHome, folders.home, "/AppData/Local") + kGameFolder);
}
