// The packaged Windows build under Wine, side by side with the Linux build
// on the same files: the inspection command answers alike, and the game
// starts, reports a Windows system, shows the asteroid over the stars and
// saves a ship that the Linux build loads.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/game_scene.h"
#include "support/log_capture.h"
#include "support/private_display.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kWine = "/usr/bin/wine";

std::string WindowsDist() {
    const char* dir = std::getenv("QUARNEL_WINDOWS_DIST");
    return dir ? dir : QUARNEL_WINDOWS_DIST;
}

class Wine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(WindowsDist() + "/quarnel.exe"))
            GTEST_SKIP() << "no Windows build in " << WindowsDist();
        if (!std::filesystem::exists(kWine)) GTEST_SKIP() << "no Wine";
        setenv("WINEPREFIX", QUARNEL_WINE_PREFIX, 0);
        setenv("WINEDEBUG", "-all", 1);
        // No desktop menu entries, and no offer to install .NET or a browser engine.
        setenv("WINEDLLOVERRIDES", "winemenubuilder.exe,mscoree,mshtml=d", 1);
    }
};

struct Answer {
    int code = -1;
    std::string output;
};

// Runs a program in the working directory; a Windows console writes CR LF
// where Linux writes LF, which is all the two may differ in.
Answer RunIn(const std::string& program, const std::vector<std::string>& args, const TempDir& dir) {
    Answer answer;
    answer.code = ChildProcess(program, args, {.output = dir.path() + "/answer.txt"}).Wait();
    for (char c : dir.ReadFile("answer.txt"))
        if (c != '\r') answer.output += c;
    return answer;
}

Answer RunLinuxTool(const std::vector<std::string>& args, const TempDir& dir) {
    return RunIn(BuildDir() + "/quarnel-tool", args, dir);
}

// Once in a CI run on a loaded two-core machine a Wine run printed nothing
// at all, not even its error line, and passed alone every time since: a
// run without a single line is tried once more, and says so.
Answer RunWindowsTool(std::vector<std::string> args, const TempDir& dir) {
    args.insert(args.begin(), WindowsDist() + "/quarnel-tool.exe");
    const Answer first = RunIn(kWine, args, dir);
    if (!first.output.empty()) return first;
    std::fprintf(stderr, "Wine printed nothing for %s (exit %d); running it again\n", args.back().c_str(), first.code);
    return RunIn(kWine, args, dir);
}

TEST_F(Wine, TheToolAnswersAsOnLinux) {
    TempDir dir;
    dir.MirrorRealConfig();
    ASSERT_EQ(RunLinuxTool({"asteroid", "7", "rock.sts"}, dir).code, 0);
    dir.WriteFile("broken.sts", "not a ship file at all");
    const std::vector<std::vector<std::string>> cases = {
        {"defs"},
        {"ship-info", "rock.sts"},
        {"ship-info", "broken.sts"},
        {"ship-info", "missing.sts"},
    };
    for (const std::vector<std::string>& args : cases) {
        const Answer onLinux = RunLinuxTool(args, dir);
        const Answer onWindows = RunWindowsTool(args, dir);
        EXPECT_EQ(onWindows.code, onLinux.code) << args.back();
        EXPECT_EQ(onWindows.output, onLinux.output) << args.back();
    }
    EXPECT_NE(RunLinuxTool({"defs"}, dir).output, "");
}

// The report's lines for the system, after the first two lines of the log.
void ExpectWindowsReport(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), 5u);
    const std::string& name = lines[2];
    EXPECT_TRUE((name.rfind("info: OS: ", 0) == 0 && name.find("Windows") != std::string::npos) ||
                name == "WARN: It might be Windows, but I have no idea which one. ")
        << name;
    bool ram = false;
    bool cores = false;
    for (const std::string& line : lines) {
        ram = ram || line.rfind("info: RAM: ", 0) == 0;
        cores = cores || line.rfind("info: Number of Cores: ", 0) == 0;
    }
    EXPECT_TRUE(ram);
    EXPECT_TRUE(cores);
}

// The zip unpacked as a player would, and the game started in its folder.
TEST_F(Wine, TheGameFromTheZipRunsAndSavesAShipThatLinuxLoads) {
    TempDir dir;
    ASSERT_EQ(std::system(("unzip -q " + std::string(QUARNEL_WINDOWS_ZIP)).c_str()), 0);
    dir.WriteFile("quarnel/config/text/options", "ScreenWidth 1024\nScreenHeight 768\nFullScreen 0\nEnd 1\n");
    std::filesystem::current_path(dir.path() + "/quarnel");
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    // A first program on the display brings up Wine's server and desktop,
    // which on a loaded machine can take longer than a window may wait.
    ChildProcess(kWine, {"quarnel-tool.exe"}, {.output = dir.path() + "/warm-up.txt", .display = display.name()})
        .Wait();
    ChildProcess game(kWine, {"quarnel.exe"}, {.output = dir.path() + "/stdout.txt", .display = display.name()});
    ASSERT_TRUE(game.started());
    // Wine's first start in a fresh prefix sets the prefix up first. Wine
    // hands Ctrl-C to the game's console handler: a quit in order.
    const WatchedRun run =
        WatchTheGame(game, dir.path() + "/quarnel/errors.txt", 180.0, dir.path() + "/shot.png", SIGINT);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.running) << ReadErrorLog();
    ExpectWindowsReport(ErrorLogLines());
    ASSERT_TRUE(run.shot);
    EXPECT_TRUE(run.scene.ShowsTheAsteroid()) << run.scene.Describe();
    EXPECT_TRUE(ErrorLogContains("info: Exiting Main Thread \n"));
    for (const std::string& line : ErrorLogLines()) EXPECT_TRUE(IsGameLogLine(line)) << line;

    const Answer onLinux = RunLinuxTool({"ship-info", "saves/Default.sts"}, dir);
    EXPECT_EQ(onLinux.code, 0) << onLinux.output;
    EXPECT_NE(onLinux.output.find("blocks: "), std::string::npos) << onLinux.output;
    const Answer onWindows = RunWindowsTool({"ship-info", "saves/Default.sts"}, dir);
    EXPECT_EQ(onWindows.output, onLinux.output);
}

// A Windows path to a folder below the test's directory, through Wine's
// drive Z:, which is the Linux root.
std::string WinePath(const std::string& path) {
    std::string windows = "Z:" + path;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

// The Start-menu folder of the prefix's user.
std::filesystem::path StartMenuFolder() {
    const std::filesystem::path users = std::filesystem::path(getenv("WINEPREFIX")) / "drive_c/users";
    for (const auto& user : std::filesystem::directory_iterator(users)) {
        const auto programs = user.path() / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs";
        if (std::filesystem::exists(programs)) return programs / "Quarnel";
    }
    return users / "no-start-menu";
}

TEST_F(Wine, TheInstallerInstallsAndItsUninstallerLeavesTheShips) {
    TempDir dir;
    const std::string folder = dir.path() + "/Quarnel";
    ASSERT_EQ(RunIn(kWine, {QUARNEL_WINDOWS_SETUP, "/S", "/D=" + WinePath(folder)}, dir).code, 0);
    for (const char* file : {"quarnel.exe", "quarnel-tool.exe", "glfw3.dll", "config/text/materials", "Uninstall.exe"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
    EXPECT_TRUE(std::filesystem::exists(StartMenuFolder() / "Quarnel.lnk"));

    dir.WriteFile("Quarnel/saves/Default.sts", "the player's ship");
    dir.WriteFile("Quarnel/config/text/options", "End 1\n");
    dir.WriteFile("Quarnel/errors.txt", "info: a log \n");
    // _?= runs the uninstaller in place, so it ends before this test goes on.
    ASSERT_EQ(RunIn(kWine, {folder + "/Uninstall.exe", "/S", "_?=" + WinePath(folder)}, dir).code, 0);
    for (const char* file : {"quarnel.exe", "glfw3.dll", "config/text/materials", "errors.txt"})
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + file)) << file;
    EXPECT_EQ(dir.ReadFile("Quarnel/saves/Default.sts"), "the player's ship");
    EXPECT_EQ(dir.ReadFile("Quarnel/config/text/options"), "End 1\n");
    EXPECT_FALSE(std::filesystem::exists(StartMenuFolder() / "Quarnel.lnk"));
}

}  // namespace
