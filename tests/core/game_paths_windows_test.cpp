// Where the installed Windows game reads its data and keeps the player's files.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "core/game_paths.h"

namespace {

struct FolderCase {
    const char* name;
    UserFolders folders;
    const char* options;
    const char* saves;
    const char* log;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class InstalledWindowsPaths : public ::testing::TestWithParam<FolderCase> {};

TEST_P(InstalledWindowsPaths, FollowTheProfileFolders) {
    const FolderCase& c = GetParam();
    const GamePaths paths = GamePathsFor(GameLayout::Installed, "C:\\Program Files\\Quarnel", c.folders);
    EXPECT_EQ(paths.layout, GameLayout::Installed);
    EXPECT_EQ(paths.data, "C:\\Program Files\\Quarnel/config/");
    EXPECT_EQ(paths.options, c.options);
    EXPECT_EQ(paths.saves, c.saves);
    EXPECT_EQ(paths.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(Folders, InstalledWindowsPaths,
                         ::testing::Values(FolderCase{"profile_folders",
                                                      {"C:/Users/p", "C:/Users/p/Roam", "D:/Local", "D:/Local"},
                                                      "C:/Users/p/Roam/Quarnel/options",
                                                      "D:/Local/Quarnel/saves",
                                                      "D:/Local/Quarnel/errors.txt"},
                                           FolderCase{"unset",
                                                      {"C:/Users/p", "", "", ""},
                                                      "C:/Users/p/AppData/Roaming/Quarnel/options",
                                                      "C:/Users/p/AppData/Local/Quarnel/saves",
                                                      "C:/Users/p/AppData/Local/Quarnel/errors.txt"},
                                           // A relative folder would depend on where the game was started.
                                           FolderCase{"relative_ignored",
                                                      {"C:/Users/p", "Roam", "C:Local", "./x"},
                                                      "C:/Users/p/AppData/Roaming/Quarnel/options",
                                                      "C:/Users/p/AppData/Local/Quarnel/saves",
                                                      "C:/Users/p/AppData/Local/Quarnel/errors.txt"}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
