// What every platform's layouts share: in place, everything in the working
// directory; installed, the data named by its place in the source tree.
#include "core/game_paths.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

// One set of user folders and the paths that must come of it. The folders are home, then those for
// configuration, data and state, which lead to options, saves and log in that order.
struct FolderCase {
    const char* name;
    UserFolders folders;
    const char* options;
    const char* saves;
    const char* log;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

// Each platform's rules: the XDG folders on Linux, the profile's on Windows.
#ifdef _WIN32
constexpr const char* kProgramFolder = "C:\\Program Files\\Quarnel";
constexpr const char* kDataFolder = "C:\\Program Files\\Quarnel/config/";
const FolderCase kFolderCases[] = {
    {"profile_folders",
     {"C:/Users/p", "C:/Users/p/Roam", "D:/Local", "D:/Local"},
     "C:/Users/p/Roam/Quarnel/options",
     "D:/Local/Quarnel/saves",
     "D:/Local/Quarnel/errors.txt"},
    {"unset",
     {"C:/Users/p", "", "", ""},
     "C:/Users/p/AppData/Roaming/Quarnel/options",
     "C:/Users/p/AppData/Local/Quarnel/saves",
     "C:/Users/p/AppData/Local/Quarnel/errors.txt"},
    // A relative folder would depend on where the game was started.
    {"relative_ignored",
     {"C:/Users/p", "Roam", "C:Local", "./x"},
     "C:/Users/p/AppData/Roaming/Quarnel/options",
     "C:/Users/p/AppData/Local/Quarnel/saves",
     "C:/Users/p/AppData/Local/Quarnel/errors.txt"},
};
#else
constexpr const char* kProgramFolder = "/opt/q/games";
constexpr const char* kDataFolder = "/opt/q/games/../share/quarnel/";
const FolderCase kFolderCases[] = {
    {"defaults",
     {"/home/p", "", "", ""},
     "/home/p/.config/quarnel/options",
     "/home/p/.local/share/quarnel/saves",
     "/home/p/.local/state/quarnel/errors.txt"},
    {"absolute", {"/home/p", "/c", "/d", "/s"}, "/c/quarnel/options", "/d/quarnel/saves", "/s/quarnel/errors.txt"},
    // A relative XDG folder would depend on where the game was started.
    {"relative_ignored",
     {"/home/p", "c", "./d", "s/t"},
     "/home/p/.config/quarnel/options",
     "/home/p/.local/share/quarnel/saves",
     "/home/p/.local/state/quarnel/errors.txt"},
};
#endif

class InstalledPaths : public ::testing::TestWithParam<FolderCase> {};

TEST_P(InstalledPaths, FollowThePlayersFolders) {
    const FolderCase& c = GetParam();
    const GamePaths paths = GamePathsFor(GameLayout::Installed, kProgramFolder, c.folders);
    EXPECT_EQ(paths.layout, GameLayout::Installed);
    EXPECT_EQ(paths.data, kDataFolder);
    EXPECT_EQ(paths.options, c.options);
    EXPECT_EQ(paths.saves, c.saves);
    EXPECT_EQ(paths.log, c.log);
    // The profiling lines lie beside the log.
    const std::string log = c.log;
    EXPECT_EQ(paths.profile, log.substr(0, log.rfind('/') + 1) + "profile.txt");
}

INSTANTIATE_TEST_SUITE_P(Folders, InstalledPaths, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(GamePaths, InstalledDataLiesBesideTheProgramAndTheRestInTheDataFolder) {
    const FolderCase& c = kFolderCases[1];
    const GamePaths paths = GamePathsFor(GameLayout::Installed, kProgramFolder, c.folders);
    EXPECT_EQ(paths.data.rfind(kProgramFolder, 0), 0u) << paths.data;
    EXPECT_EQ(paths.data.back(), '/');
    const std::string saves = c.saves;
    const std::string playerData = saves.substr(0, saves.rfind('/'));
    EXPECT_EQ(paths.blueprints, playerData + "/blueprints");
    EXPECT_EQ(paths.screenshots, playerData + "/screenshots");
}

TEST(GamePaths, InPlaceKeepsEverythingInTheWorkingDirectory) {
    // All the folders are filled in, yet none may show up in the result: in place, the paths stay
    // relative to the working directory.
    const GamePaths paths = GamePathsFor(GameLayout::InPlace, "/anywhere", {"/home/p", "/c", "/d", "/s"});
    EXPECT_EQ(paths.layout, GameLayout::InPlace);
    EXPECT_EQ(paths.data, "config/");
    EXPECT_EQ(paths.options, "config/text/options");
    EXPECT_EQ(paths.saves, "saves");
    EXPECT_EQ(paths.log, "errors.txt");
}

TEST(GamePaths, DataPathMapsSourceNamesIntoTheDataFolder) {
    // Paths is global to the process, so its value is kept here and put back at the end. The
    // checks are EXPECT, which do not leave the test on failure, so the last line is still
    // reached.
    const GamePaths kept = Paths;
    Paths = GamePathsFor(GameLayout::Installed, "/opt/q/games", {"/home/p", "", "", ""});
    // The leading config/ gives way to the data folder. A name without that prefix, such as the
    // save below, comes back unchanged.
    EXPECT_EQ(DataPath("config/text/materials"), Paths.data + "text/materials");
    EXPECT_EQ(DataPath("saves/Default.sts"), "saves/Default.sts");
    // Default paths leave the name as it was, the same result as for the in-place layout.
    Paths = GamePaths{};
    EXPECT_EQ(DataPath("config/text/materials"), "config/text/materials");
    Paths = kept;
}

}  // namespace
