// The game as a player gets it from the package: installed under a root
// (QUARNEL_INSTALLED_ROOT, set by tools/test_package.sh), started from an
// unrelated folder with a home of its own. It must show the asteroid, keep
// everything it writes in the player's folders and leave the working folder
// and its data alone, and a second start must load the saved ship.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/game_scene.h"
#include "support/private_display.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string InstalledRoot() {
    const char* root = std::getenv("QUARNEL_INSTALLED_ROOT");
    return root != nullptr ? root : "";
}

// Every file below a folder with its size and change time.
std::map<std::string, std::string> Listing(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        stat(entry.path().c_str(), &st);
        files[entry.path().string()] = std::to_string(st.st_size) + "@" + std::to_string(st.st_mtime);
    }
    return files;
}

// One run from the working folder, with a home of its own and no XDG
// folders set, as a player's desktop session may start it.
WatchedRun PlayOnce(const std::string& program, const TempDir& home, const TempDir& work, const std::string& display,
                    int number) {
    ChildProcess game(program, {},
                      {.output = home.path() + "/stdout" + std::to_string(number) + ".txt",
                       .folder = work.path(),
                       .display = display,
                       .environment = {{"HOME", home.path()}},
                       .unset = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}});
    return WatchTheGame(game, home.path() + "/.local/state/quarnel/errors.txt", 60.0, home.path() + "/shot.png");
}

TEST(InstalledGame, PlaysFromThePlayersFoldersAndLoadsItsShipAgain) {
    const std::string root = InstalledRoot();
    if (root.empty()) GTEST_SKIP() << "QUARNEL_INSTALLED_ROOT is not set (tools/test_package.sh sets it)";
    const std::string program = root + "/usr/games/quarnel";
    const std::string data = root + "/usr/share/quarnel";
    ASSERT_TRUE(fs::exists(program)) << program;
    const std::map<std::string, std::string> dataBefore = Listing(data);

    const TempDir home;
    // The flashlight's white light greys the rock the scene check looks for.
    home.WriteFile(".config/quarnel/options", "Flashlight 0\nEnd 1\n");
    const TempDir work;  // the game starts here, in a folder that is none of its own
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

    const WatchedRun first = PlayOnce(program, home, work, display.name(), 1);
    const std::string firstLog = home.ReadFile(".local/state/quarnel/errors.txt");
    const WatchedRun second = PlayOnce(program, home, work, display.name(), 2);
    const std::string secondLog = home.ReadFile(".local/state/quarnel/errors.txt");

    ASSERT_TRUE(first.running) << home.ReadFile("stdout1.txt");
    EXPECT_EQ(first.exitCode, 0);
    ASSERT_TRUE(first.shot);
    EXPECT_TRUE(first.scene.ShowsTheAsteroid()) << first.scene.Describe();
    EXPECT_NE(firstLog.find("info: Layout: installed \n"), std::string::npos) << firstLog;
    EXPECT_NE(firstLog.find("info: Generating asteroid for player \n"), std::string::npos);
    // Written back whole, as at every start.
    EXPECT_NE(home.ReadFile(".config/quarnel/options").find("ScreenWidth"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(home.path() + "/.local/share/quarnel/saves/Default.sts"));

    ASSERT_TRUE(second.running) << home.ReadFile("stdout2.txt");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(secondLog.find("Generating asteroid"), std::string::npos) << secondLog;

    EXPECT_TRUE(fs::is_empty(work.path())) << "the game wrote into its working folder";
    EXPECT_EQ(Listing(data), dataBefore) << "the game changed its installed data";
}

}  // namespace
