// The player's ship across two runs of the real game: the first start grows
// an asteroid and saves it at exit, the next start loads that save.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/child_process.h"
#include "io/ship_fixture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The real config/, with a text folder of its own so the game's write-back
// of the options file stays in the test directory.
void MirrorConfig(const TempDir& dir) {
    const fs::path real = fs::path(SourceDir()) / "config";
    const fs::path mine = fs::path(dir.path()) / "config";
    fs::create_directories(mine / "text");
    for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
        if (entry.path().filename() != "text") fs::create_symlink(entry.path(), mine / entry.path().filename());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(real / "text")) {
        if (entry.path().filename() != "options") fs::create_symlink(entry.path(), mine / "text" / entry.path().filename());
    }
}

// Runs the game until its threads are up, stops it as a user would from the
// terminal, and answers its exit code and log.
int RunGameOnce(const TempDir& dir, std::string& log) {
    // The last run's log must not pass for this one's.
    fs::remove("errors.txt");
    const pid_t pid = StartChild(BuildDir() + "/quarnel", {}, dir.path() + "/stdout.txt");
    if (pid <= 0) return -1;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit &&
           dir.ReadFile("errors.txt").find("threading system") == std::string::npos) {
        siginfo_t info{};
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    const int code = WaitChild(pid);
    log = dir.ReadFile("errors.txt");
    return code;
}

}  // namespace

TEST(PlayerShip, AFreshStartGrowsAnAsteroidAndTheNextStartLoadsItsSave) {
    TempDir dir;
    MirrorConfig(dir);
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
