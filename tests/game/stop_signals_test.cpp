// The real game stopped from outside the way terminals, session managers
// and `timeout` do it: every stop ends in the orderly quit with its exit
// save, however many signals come at once.
#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// The uncompressed size of a gzip file; 0 when it is missing.
size_t GunzippedSize(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    char buffer[65536];
    size_t size = 0;
    int got;
    while ((got = gzread(file, buffer, sizeof(buffer))) > 0) size += static_cast<size_t>(got);
    gzclose(file);
    return size;
}

struct StopCase {
    const char* what;
    std::vector<int> signals;  // sent together once the threads run
    const char* options;
};

}  // namespace

TEST(StopSignals, EveryStopLeavesTheExitSaveAndAHugeWindowOpensClamped) {
    const StopCase cases[] = {
        {"two SIGTERMs at once", {SIGTERM, SIGTERM}, ""},
        {"three SIGINTs at once", {SIGINT, SIGINT, SIGINT}, ""},
        {"SIGHUP, window size past any display", {SIGHUP}, "ScreenWidth 65535\nScreenHeight 65535\nEnd 1\n"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.MirrorRealConfig(c.options);
        ChildProcess game(BuildDir() + "/quarnel", {}, {.output = dir.path() + "/stdout.txt"});
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.WaitForText("errors.txt", "threading system", 60.0)) << dir.ReadFile("errors.txt");
        for (const int signal : c.signals) game.Signal(signal);
        EXPECT_EQ(game.Wait(), 0) << dir.ReadFile("errors.txt");
        const std::string log = dir.ReadFile("errors.txt");
        EXPECT_NE(log.find("info: Exiting Main Thread \n"), std::string::npos) << log;
        // A fresh start grows an asteroid; the exit save holds its blocks.
        EXPECT_GT(GunzippedSize(dir.path() + "/saves/Default.sts"), 100u) << log;
        if (c.options[0] == '\0') continue;
        EXPECT_NE(log.find("info: Window size 65535x65535 does not fit the display "), std::string::npos) << log;
        // The clamp is the window's: the file keeps what the player wrote,
        // and every start opens within the display again.
        const std::string options = dir.ReadFile("config/text/options");
        EXPECT_NE(options.find("ScreenWidth 65535\n"), std::string::npos) << options;
        EXPECT_NE(options.find("ScreenHeight 65535\n"), std::string::npos) << options;
    }
}
