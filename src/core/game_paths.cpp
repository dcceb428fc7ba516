#include "core/game_paths.h"

#include "core/platform.h"

GamePaths Paths;

namespace {

// A file directly under the root gives an empty text; the "/" that GamePathsFor puts after the
// executable's folder makes it the root again.
std::string FolderOf(const std::string& file) {
    const size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

// Creates a folder and every missing one above it.
bool MakeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash. For "/a/b/c" it makes "/a" and "/a/b", and
    // the last call makes the full path. Failures on the way are not checked, since a missing
    // parent makes the last call fail too.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        PlatformMakeDirectory(path.substr(0, slash).c_str());
    }
    return PlatformMakeDirectory(path.c_str());
}

}  // namespace

GamePaths InstalledGamePaths(const std::string& data, const std::string& config, const std::string& playerData,
                             const std::string& state) {
    GamePaths paths;
    paths.layout = GameLayout::Installed;
    paths.data = data;
    paths.options = config + "/options";
    paths.saves = playerData + "/saves";
    paths.blueprints = playerData + "/blueprints";
    paths.screenshots = playerData + "/screenshots";
    paths.log = state + "/errors.txt";
    paths.profile = state + "/profile.txt";
    return paths;
}

bool InitGamePaths() {
    const std::string executable = PlatformExecutablePath();
    if (BuiltLayout(FolderOf(executable)) == GameLayout::InPlace) {
        Paths = GamePaths{};
        return true;
    }
    const UserFolders folders = EnvironmentUserFolders();
    if (executable.empty() || folders.home.empty()) return false;
    Paths = GamePathsFor(GameLayout::Installed, FolderOf(executable), folders);
    return true;
}

bool MakePlayerFolders() {
    if (Paths.layout == GameLayout::InPlace) return true;
    bool made = true;
    for (const std::string& folder :
         {FolderOf(Paths.options), Paths.saves, Paths.blueprints, Paths.screenshots, FolderOf(Paths.log)}) {
        // MakeFolders stands first so that && cannot skip it: after one failure the remaining
        // folders are still attempted.
        made = MakeFolders(folder) && made;
    }
    return made;
}

std::string DataPath(const std::string& sourcePath) {
    static const std::string kSourceFolder = "config/";
    // "config/text/materials" becomes Paths.data followed by "text/materials"; a path without the
    // prefix comes back unchanged.
    if (sourcePath.compare(0, kSourceFolder.size(), kSourceFolder) != 0) return sourcePath;
    return Paths.data + sourcePath.substr(kSourceFolder.size());
}
