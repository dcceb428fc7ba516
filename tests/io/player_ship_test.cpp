// The player's ship across two runs of the real game: the first start grows
// an asteroid and saves it at exit, the next start loads that save.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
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

// The exit save on a disk that turned read-only: the game exits with code 2
// and says where the ship still is.
TEST(PlayerShip, AFailedExitSaveExitsWithCode2AndSaysWhereTheShipStillIs) {
    TempDir dir;
    dir.MirrorRealConfig();
    fs::create_directory("saves");
    if (mount("tmpfs", "saves", "tmpfs", 0, "size=16m") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs on saves/ (" << std::strerror(errno) << ")";
    }
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{dir.path() + "/saves"};
    std::string log;
    EXPECT_EQ(RunGameOnce(dir, log), 0) << log;
    const std::string saved = dir.ReadFile("saves/Default.sts");
    ASSERT_EQ(mount("tmpfs", "saves", "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    EXPECT_EQ(RunGameOnce(dir, log), 2) << log;
    EXPECT_NE(log.find("*ERR: The ship could not be saved at exit (Read-only file system); its last save is still "
                       "in saves/Default.sts \n"),
              std::string::npos)
        << log;
    EXPECT_EQ(dir.ReadFile("saves/Default.sts"), saved);
}
