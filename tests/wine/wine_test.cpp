// The packaged Windows build under Wine, side by side with the Linux build
// on the same files: the inspection command answers alike, and the game
// starts, reports the Windows version its manifest lets it see, shows the
// asteroid over the stars and saves a ship that the Linux build loads. The
// installed game keeps the player's files in the profile and writes nothing
// beside itself. The Windows client joins a Linux server and builds there.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/free_port.h"
#include "support/game_scene.h"
#include "support/log_capture.h"
#include "support/private_display.h"
#include "support/temp_dir.h"
#include "support/window_close.h"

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

// The Windows version Wine tells the game (quarnel.exe alone), as the
// prefix's registry sets it.
void SetWindowsVersionForTheGame(const std::string& version, const TempDir& dir) {
    const Answer set = RunIn(
        kWine, {"reg", "add", "HKCU\\Software\\Wine\\AppDefaults\\quarnel.exe", "/v", "Version", "/d", version, "/f"},
        dir);
    ASSERT_EQ(set.code, 0) << set.output;
}

// The report's lines for the system, after the first two lines of the log:
// the version named as the manifest lets the game see it.
void ExpectWindowsReport(const std::vector<std::string>& lines, const std::string& name) {
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], "info: OS: " + name + " ");
    bool ram = false;
    bool cores = false;
    for (const std::string& line : lines) {
        ram = ram || line.rfind("info: RAM: ", 0) == 0;
        cores = cores || line.rfind("info: Number of Cores: ", 0) == 0;
    }
    EXPECT_TRUE(ram);
    EXPECT_TRUE(cores);
}

// The game has no console to take a Ctrl-C from here: it is ended the way
// a player closes its window, in order, with its exit save. A game that
// does not end within a minute is killed (and the test fails on its code).
int CloseTheGame(ChildProcess& game, const std::string& logPath) {
    EXPECT_TRUE(CloseWindowsTitled(game.display(), "Quarnel"));
    if (!game.WaitForText(logPath, "Exiting Main Thread", 60.0)) return game.Stop(SIGKILL);
    return game.Wait();
}

// The game started on a display of its own, watched until the asteroid
// shows, then closed.
WatchedRun RunTheGame(const std::vector<std::string>& args, const std::string& logPath, const TempDir& dir) {
    const PrivateDisplay display;
    WatchedRun run;
    EXPECT_FALSE(display.name().empty()) << "Xvfb did not start";
    if (display.name().empty()) return run;
    // A first program on the display brings up Wine's server and desktop,
    // which on a loaded machine can take longer than a window may wait.
    ChildProcess(kWine, {"quarnel-tool.exe"}, {.output = dir.path() + "/warm-up.txt", .display = display.name()})
        .Wait();
    ChildProcess game(kWine, args, {.output = dir.path() + "/stdout.txt", .display = display.name()});
    EXPECT_TRUE(game.started());
    // Wine's first start in a fresh prefix sets the prefix up first.
    run.running = game.WaitForText(logPath, "threading system", 180.0);
    run.shot = run.running && WatchForTheAsteroid(game.display(), dir.path() + "/shot.png", run.scene);
    run.exitCode = run.running ? CloseTheGame(game, logPath) : game.Stop(SIGKILL);
    return run;
}

// The zip unpacked as a player would, and the game started in its folder.
TEST_F(Wine, TheGameFromTheZipRunsAndSavesAShipThatLinuxLoads) {
    TempDir dir;
    ASSERT_EQ(std::system(("unzip -q " + std::string(QUARNEL_WINDOWS_ZIP)).c_str()), 0);
    dir.WriteFile("quarnel/config/text/options", "ScreenWidth 1024\nScreenHeight 768\nFullScreen 0\nEnd 1\n");
    std::filesystem::current_path(dir.path() + "/quarnel");
    SetWindowsVersionForTheGame("win10", dir);
    const WatchedRun run = RunTheGame({"quarnel.exe"}, dir.path() + "/quarnel/errors.txt", dir);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.running) << ReadErrorLog();
    ExpectWindowsReport(ErrorLogLines(), "Windows 10");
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

// The profile folder of the prefix's user (the one with a Start menu).
std::filesystem::path UserProfile() {
    const std::filesystem::path users = std::filesystem::path(getenv("WINEPREFIX")) / "drive_c/users";
    for (const auto& user : std::filesystem::directory_iterator(users)) {
        if (std::filesystem::exists(user.path() / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs"))
            return user.path();
    }
    return users / "no-profile";
}

std::filesystem::path StartMenuFolder() {
    return UserProfile() / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quarnel";
}

TEST_F(Wine, TheInstallerInstallsAndItsUninstallerLeavesTheShips) {
    TempDir dir;
    const std::string folder = dir.path() + "/Quarnel";
    ASSERT_EQ(RunIn(kWine, {QUARNEL_WINDOWS_SETUP, "/S", "/CurrentUser", "/D=" + WinePath(folder)}, dir).code, 0);
    for (const char* file : {"quarnel.exe", "quarnel-tool.exe", "glfw3.dll", "SDL2.dll", "config/text/materials",
                             "config/audio/sounds/placesoft.ogg", "installed.txt", "Uninstall.exe"})
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + file)) << file;
    EXPECT_TRUE(std::filesystem::exists(StartMenuFolder() / "Quarnel.lnk"));

    // A player's files left in the folder (as the zip keeps them) stay too.
    dir.WriteFile("Quarnel/saves/Default.sts", "the player's ship");
    dir.WriteFile("Quarnel/config/text/options", "End 1\n");
    // _?= runs the uninstaller in place, so it ends before this test goes on.
    ASSERT_EQ(RunIn(kWine, {folder + "/Uninstall.exe", "/S", "/CurrentUser", "_?=" + WinePath(folder)}, dir).code, 0);
    for (const char* file : {"quarnel.exe", "glfw3.dll", "config/text/materials", "installed.txt"})
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + file)) << file;
    EXPECT_EQ(dir.ReadFile("Quarnel/saves/Default.sts"), "the player's ship");
    EXPECT_EQ(dir.ReadFile("Quarnel/config/text/options"), "End 1\n");
    EXPECT_FALSE(std::filesystem::exists(StartMenuFolder() / "Quarnel.lnk"));
}

// Polls until the file is gone; false after a minute, a limit that only
// ends a hung uninstaller.
bool WaitUntilGone(const std::filesystem::path& file) {
    for (int poll = 0; poll < 600; ++poll) {
        if (!std::filesystem::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Every file below a folder with its size and time of change.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> FolderState(
    const std::filesystem::path& folder) {
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> state;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const uintmax_t size = entry.is_regular_file() ? entry.file_size() : 0;
        state[entry.path().lexically_relative(folder).string()] = {size, entry.last_write_time()};
    }
    return state;
}

// Installed for all users into Program Files, the game writes nowhere in
// its folder, nor in the folder it was started from: its options go to
// %APPDATA%\Quarnel, its ship and log to %LOCALAPPDATA%\Quarnel, and the
// uninstaller leaves them there.
TEST_F(Wine, TheInstalledGameKeepsThePlayersFilesInTheProfile) {
    TempDir dir;
    ASSERT_EQ(RunIn(kWine, {QUARNEL_WINDOWS_SETUP, "/S", "/AllUsers"}, dir).code, 0);
    const std::filesystem::path installed =
        std::filesystem::path(getenv("WINEPREFIX")) / "drive_c/Program Files/Quarnel";
    ASSERT_TRUE(std::filesystem::exists(installed / "quarnel.exe"));
    const std::filesystem::path local = UserProfile() / "AppData/Local/Quarnel";
    const std::filesystem::path roaming = UserProfile() / "AppData/Roaming/Quarnel";
    std::filesystem::remove_all(local);
    std::filesystem::remove_all(roaming);
    const auto before = FolderState(installed);

    SetWindowsVersionForTheGame("win10", dir);
    const std::string log = (local / "errors.txt").string();
    const WatchedRun run = RunTheGame({(installed / "quarnel.exe").string()}, log, dir);
    EXPECT_EQ(run.exitCode, 0) << ReadWholeFile(log);
    ASSERT_TRUE(run.running) << ReadWholeFile(log);
    EXPECT_TRUE(run.shot && run.scene.ShowsTheAsteroid()) << run.scene.Describe();
    std::vector<std::string> lines;
    std::istringstream text(ReadWholeFile(log));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ExpectWindowsReport(lines, "Windows 10");
    EXPECT_NE(ReadWholeFile(log).find("info: Layout: installed \n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(roaming / "options"));
    EXPECT_TRUE(std::filesystem::exists(local / "saves/Default.sts"));
    EXPECT_TRUE(FolderState(installed) == before) << "the game wrote into its install folder";
    for (const char* name : {"errors.txt", "saves", "config"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + name)) << name;

    // A folder with a blank cannot be handed to the uninstaller to run in
    // place (Wine quotes it): its copy works on after it returned, and is
    // done when it has removed the uninstaller itself.
    ASSERT_EQ(RunIn(kWine, {(installed / "Uninstall.exe").string(), "/S", "/AllUsers"}, dir).code, 0);
    EXPECT_TRUE(WaitUntilGone(installed / "Uninstall.exe"));
    EXPECT_FALSE(std::filesystem::exists(installed / "quarnel.exe"));
    EXPECT_TRUE(std::filesystem::exists(local / "saves/Default.sts"));
    EXPECT_TRUE(std::filesystem::exists(roaming / "options"));
}

// No console window opens beside the game: it is a GUI program, and its
// manifest names Windows 10 and asks for per-monitor DPI awareness.
TEST_F(Wine, TheGameIsAGuiProgramWithItsManifest) {
    TempDir dir;
    ASSERT_EQ(ChildProcess("/usr/bin/x86_64-w64-mingw32-objdump", {"-p", WindowsDist() + "/quarnel.exe"},
                           {.output = dir.path() + "/headers.txt"})
                  .Wait(),
              0);
    EXPECT_NE(dir.ReadFile("headers.txt").find("Subsystem\t\t00000002\t(Windows GUI)"), std::string::npos);
    const std::string program = ReadWholeFile(WindowsDist() + "/quarnel.exe");
    EXPECT_NE(program.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos);
    EXPECT_NE(program.find("PerMonitorV2"), std::string::npos);
}

// The blocks of the start ship as the Linux tool reads them in an answer
// ("ship Default N" from the server's status, "blocks: N" from a file).
long BlocksIn(const std::string& answer, const std::string& label) {
    const size_t at = answer.find(label);
    return at == std::string::npos ? -1 : std::strtol(answer.c_str() + at + label.size(), nullptr, 10);
}

// The Windows build's headless client (the tool's bot) joins a Linux server
// on loopback through the sealed handshake, claims its name with a password
// and places a block; the server's world has it, in memory and in the ship
// file it saves when it stops.
TEST_F(Wine, TheWindowsClientJoinsALinuxServerAndPlacesABlock) {
    TempDir dir;
    dir.MirrorRealConfig();  // the bot remembers the server's key beside the options
    dir.WriteFile("word", "from windows\n");
    const std::string port = FreeLoopbackPort();
    ASSERT_FALSE(port.empty());
    ChildProcess server(BuildDir() + "/quarnel-server", {"--port", port, "--data", "world", "--bind", "127.0.0.1"},
                        {.output = dir.path() + "/server.out"});
    ASSERT_TRUE(server.WaitForText("server.txt", "Server listening on UDP port " + port, 60.0));
    const std::string address = "127.0.0.1:" + port;
    const long before = BlocksIn(RunLinuxTool({"server-status", address}, dir).output, "ship Default ");
    ASSERT_GT(before, 0);

    const Answer bot = RunWindowsTool({"bot", address, "Winnie", "--password-file", "word", "--edits", "1"}, dir);
    EXPECT_EQ(bot.code, 0) << bot.output;
    EXPECT_EQ(bot.output, "acknowledged 1\n");
    EXPECT_EQ(BlocksIn(RunLinuxTool({"server-status", address}, dir).output, "ship Default "), before + 1);
    EXPECT_NE(dir.ReadFile("server.txt").find("info: Player joined: Winnie \n"), std::string::npos);
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    EXPECT_EQ(BlocksIn(RunLinuxTool({"ship-info", "world/Default.sts"}, dir).output, "blocks: "), before + 1);
}

}  // namespace
