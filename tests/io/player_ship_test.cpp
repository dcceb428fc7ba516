// The player's ship across two runs of the real game: the first start grows
// an asteroid and saves it at exit, the next start loads that save.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "io/ship_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the game until its threads are up, stops it as a user would from the
// terminal, and answers its exit code and log.
int RunGameOnce(const TempDir& dir, std::string& log) {
    // The last run's log must not pass for this one's.
    fs::remove("errors.txt");
    ChildProcess game(BuildDir() + "/quarnel", {}, {.output = dir.path() + "/stdout.txt"});
    game.WaitForText("errors.txt", "threading system", 60.0);
    const int code = game.Stop();
    log = dir.ReadFile("errors.txt");
    return code;
}

}  // namespace

TEST(PlayerShip, AFreshStartGrowsAnAsteroidAndTheNextStartLoadsItsSave) {
    TempDir dir;
    dir.MirrorRealConfig();
    std::string log;
    ASSERT_EQ(RunGameOnce(dir, log), 0) << log;
    EXPECT_NE(log.find("info: Generating asteroid for player \n"), std::string::npos) << log;
    const std::string first = GunzipFile("saves/Default.sts");
    ASSERT_GT(first.size(), ShipHeader("Default").size()) << "the asteroid was not saved at exit\n" << log;

    ASSERT_EQ(RunGameOnce(dir, log), 0) << log;
    EXPECT_EQ(log.find("Generating asteroid"), std::string::npos) << log;
    EXPECT_NE(dir.ReadFile("stdout.txt").find("Loading ship: saves/Default.sts \n"), std::string::npos);
    // The second exit saved the loaded asteroid again, block for block.
    EXPECT_EQ(GunzipFile("saves/Default.sts"), first);
    EXPECT_EQ(GunzipFile("saves/Default.sts.bak"), first);
}
