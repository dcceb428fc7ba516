#include "game/program_main.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "defs/options.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct CommandLineCase {
    std::vector<std::string> args;  // after the program name
    const char* fileSinglePlayer;   // SinglePlayer in the options file
    const char* server;             // ServerURL written back
    const char* singlePlayer;       // SinglePlayer written back
    const char* playerName;         // PlayerName written back
    bool joins;                     // the game joins the server named
};

// Matches whole lines only: the newline put in front lets the first line match, and FOV 9 is not
// found in FOV 90. A line argument with a newline inside also checks that two settings are
// neighbours.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(CommandLine, DecidesWhatIsWrittenBack) {
    const std::string longHost(80, 'h');
    const CommandLineCase cases[] = {
        {{}, "1", "ServerURL play.quarnel.example", "SinglePlayer 1", "PlayerName Unknown", false},
        {{}, "0", "ServerURL play.quarnel.example", "SinglePlayer 0", "PlayerName Unknown", false},
        {{"single"}, "0", "ServerURL single", "SinglePlayer 0", "PlayerName Unknown", false},
        {{"Single"}, "1", "ServerURL Single", "SinglePlayer 1", "PlayerName Unknown", false},
        {{"SINGLE"}, "1", "ServerURL SINGLE", "SinglePlayer 1", "PlayerName Unknown", false},
        {{"0"}, "1", "ServerURL 0", "SinglePlayer 1", "PlayerName Unknown", false},
        {{"SinglePlayer"}, "1", "ServerURL SinglePlayer", "SinglePlayer 0", "PlayerName Unknown", true},
        {{"1", "Ada"}, "1", "ServerURL 1", "SinglePlayer 0", "PlayerName Ada", true},
        {{"host.example", "Ada Lovelace"},
         "1",
         "ServerURL host.example",
         "SinglePlayer 0",
         "PlayerName \"Ada Lovelace\"",
         true},
        {{"host.example", ""}, "1", "ServerURL host.example", "SinglePlayer 0", "PlayerName \"\"", true},
        {{longHost},
         "1",
         "ServerURL "
         "hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh",
         "SinglePlayer 0",
         "PlayerName Unknown",
         true},
    };
    for (const CommandLineCase& c : cases) {
        TempDir dir;
        dir.WriteFile("config/text/options", std::string("SinglePlayer ") + c.fileSinglePlayer + "\nEnd 1\n");
        ASSERT_TRUE(SetOptionDefaults());
        std::vector<std::string> args{"quarnel"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        const bool joins = ApplyCommandLine(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(WriteOptions());
        const std::string text = dir.ReadFile("config/text/options");
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_TRUE(HasLine(text, c.server)) << label;
        EXPECT_TRUE(HasLine(text, c.singlePlayer)) << label;
        EXPECT_TRUE(HasLine(text, c.playerName)) << label;
        EXPECT_EQ(joins, c.joins) << label;
    }
}

TEST(Game, StartsRunsItsThreadsAndStopsCleanlyOnSigterm) {
    TempDir dir;
    dir.MirrorRealConfig("FOV 90\nSwitchToChar 1\nPlayerName Vera\nEnd 1\n");
    ChildProcess game(BuildDir() + "/quarnel", {"single"}, {.output = dir.path() + "/stdout.txt"});
    ASSERT_TRUE(game.started());
    const bool running = game.WaitForText("errors.txt", "threading system", 60.0);
    // Let every loop run its steps a few times before the stop comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Signal(SIGTERM);
    const auto stopAsked = std::chrono::steady_clock::now();
    const int code = game.Wait();
    const double stopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopAsked).count();
    ASSERT_TRUE(running) << dir.ReadFile("errors.txt");
    EXPECT_EQ(code, 0) << dir.ReadFile("errors.txt");
    // A hung loop never stops; a loaded machine only stops late.
    EXPECT_LT(stopSeconds, 10.0);
    RecordProperty("stop_ms", static_cast<int>(stopSeconds * 1000));

    const std::string log = dir.ReadFile("errors.txt");
    EXPECT_EQ(log.rfind("info: Error System Initialized \ninfo: Version 0.23.0 Demo  \n", 0), 0u) << log;
    EXPECT_NE(log.find("info: Number of Cores: "), std::string::npos);
    EXPECT_NE(log.find("info: Exiting Main Thread \n"), std::string::npos) << log;
    const bool quad = log.find("info: Starting quad core threading system \n") != std::string::npos;
    const std::vector<std::string> workers =
        quad ? std::vector<std::string>{"2/4", "3/4", "4/4"} : std::vector<std::string>{"2/2"};
    for (const std::string& worker : workers) {
        EXPECT_NE(log.find("info: Exiting Thread " + worker + " \n"), std::string::npos) << worker << "\n" << log;
    }
    EXPECT_EQ(dir.ReadFile("stdout.txt").rfind("info: Error System Initialized \ninfo: Version", 0), 0u);

    const std::string options = dir.ReadFile("config/text/options");
    EXPECT_TRUE(HasLine(options, "FOV 90"));
    EXPECT_TRUE(HasLine(options, "PlayerName Vera"));
    EXPECT_TRUE(HasLine(options, "ServerURL single"));
    EXPECT_TRUE(HasLine(options, "Flashlight 1"));  // the flashlight key keeps its state in the file
    EXPECT_EQ(options.substr(options.size() - 7), "\nEnd 1\n");
}

TEST(Tool, OptionsPrintsTheSettingsAndWritesNothing) {
    TempDir dir;
    const std::string file = "FOV 300\nBogus 1\nSwitchToFloat 1\nSoundVolume 0.5\nEnd 1\n";
    dir.WriteFile("config/text/options", file);
    ChildProcess tool(BuildDir() + "/quarnel-tool", {"options"}, {.output = dir.path() + "/stdout.txt"});
    ASSERT_TRUE(tool.started());
    EXPECT_EQ(tool.Wait(), 0);
    const std::string out = dir.ReadFile("stdout.txt");
    EXPECT_EQ(out.rfind("info: Unknown option on line 1 \nAntiAliasing 2\n", 0), 0u) << out;
    EXPECT_TRUE(HasLine(out, "FOV 44"));
    EXPECT_TRUE(HasLine(out, "StealCpu 0\nStarLight 100\nAmbientOcclusion 1\nMouseSensitivity 0.050000"));
    EXPECT_TRUE(HasLine(out, "SoundVolume 0.500000"));
    EXPECT_TRUE(HasLine(out, "InterfaceScale 0.000000\nLanguage english"));
    EXPECT_TRUE(HasLine(out, "ServerURL play.quarnel.example\nUse 69"));
    EXPECT_EQ(out.substr(out.size() - 14), "\nThirdMouse 2\n");
    EXPECT_EQ(out.find("Switch"), std::string::npos);
    EXPECT_EQ(dir.ReadFile("config/text/options"), file);
    EXPECT_FALSE(fs::exists(fs::path(dir.path()) / "errors.txt"));
}

}  // namespace
