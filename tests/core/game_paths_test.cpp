// What every platform's layouts share: in place, everything in the working
// directory; installed, the data named by its place in the source tree.
#include "core/game_paths.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(GamePaths, InPlaceKeepsEverythingInTheWorkingDirectory) {
    const GamePaths paths = GamePathsFor(GameLayout::InPlace, "/anywhere", {"/home/p", "/c", "/d", "/s"});
    EXPECT_EQ(paths.layout, GameLayout::InPlace);
    EXPECT_EQ(paths.data, "config/");
    EXPECT_EQ(paths.options, "config/text/options");
    EXPECT_EQ(paths.saves, "saves");
    EXPECT_EQ(paths.log, "errors.txt");
}

TEST(GamePaths, DataPathMapsSourceNamesIntoTheDataFolder) {
    const GamePaths kept = Paths;
    Paths = GamePathsFor(GameLayout::Installed, "/opt/q/games", {"/home/p", "", "", ""});
    EXPECT_EQ(DataPath("config/text/materials"), Paths.data + "text/materials");
    EXPECT_EQ(DataPath("saves/Default.sts"), "saves/Default.sts");
    Paths = GamePaths{};
    EXPECT_EQ(DataPath("config/text/materials"), "config/text/materials");
    Paths = kept;
}

}  // namespace
