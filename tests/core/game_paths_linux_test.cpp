// Where the installed Linux game reads its data and keeps the player's files.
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

class InstalledPaths : public ::testing::TestWithParam<FolderCase> {};

TEST_P(InstalledPaths, FollowTheXdgFolders) {
    const FolderCase& c = GetParam();
    const GamePaths paths = GamePathsFor(GameLayout::Installed, "/opt/q/games", c.folders);
    EXPECT_EQ(paths.layout, GameLayout::Installed);
    EXPECT_EQ(paths.options, c.options);
    EXPECT_EQ(paths.saves, c.saves);
    EXPECT_EQ(paths.log, c.log);
    // The profiling lines lie beside the log.
    const std::string log = c.log;
    EXPECT_EQ(paths.profile, log.substr(0, log.rfind('/') + 1) + "profile.txt");
}

INSTANTIATE_TEST_SUITE_P(Folders, InstalledPaths,
                         ::testing::Values(FolderCase{"defaults",
                                                      {"/home/p", "", "", ""},
                                                      "/home/p/.config/quarnel/options",
                                                      "/home/p/.local/share/quarnel/saves",
                                                      "/home/p/.local/state/quarnel/errors.txt"},
                                           FolderCase{"absolute",
                                                      {"/home/p", "/c", "/d", "/s"},
                                                      "/c/quarnel/options",
                                                      "/d/quarnel/saves",
                                                      "/s/quarnel/errors.txt"},
                                           // A relative XDG folder would depend on where the game was started.
                                           FolderCase{"relative_ignored",
                                                      {"/home/p", "c", "./d", "s/t"},
                                                      "/home/p/.config/quarnel/options",
                                                      "/home/p/.local/share/quarnel/saves",
                                                      "/home/p/.local/state/quarnel/errors.txt"}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(GamePaths, InstalledDataLiesBesideTheProgramAndTheRestInTheDataFolder) {
    const GamePaths paths = GamePathsFor(GameLayout::Installed, "/opt/q/games", {"/home/p", "", "/d", ""});
    EXPECT_EQ(paths.data.rfind("/opt/q/games/", 0), 0u) << paths.data;
    EXPECT_EQ(paths.data.back(), '/');
    EXPECT_EQ(paths.blueprints, "/d/quarnel/blueprints");
    EXPECT_EQ(paths.screenshots, "/d/quarnel/screenshots");
}

}  // namespace
