// The real quarnel-server program on loopback, asked by the real
// quarnel-tool, stopped by signals.
#include "server/server_main.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "support/child_process.h"
#include "support/free_port.h"
#include "support/temp_dir.h"

namespace {

std::unique_ptr<ChildProcess> StartServer(const std::string& port, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--port", port, "--data", "world", "--bind", "127.0.0.1"};
    args.insert(args.end(), more.begin(), more.end());
    auto server =
        std::make_unique<ChildProcess>(BuildDir() + "/quarnel-server", args, ChildSetup{.output = "server.out"});
    EXPECT_TRUE(server->WaitForText("server.txt", "Server listening on UDP port " + port, 60.0));
    return server;
}

// quarnel-tool's exit code, with what it wrote (both streams) in out.
int Tool(const std::string& args, std::string& out) {
    ChildProcess tool("/bin/sh", {"-c", BuildDir() + "/quarnel-tool " + args + " 2>&1"},
                      ChildSetup{.output = "tool.out"});
    const int code = tool.Wait();
    out = ReadWholeFile("tool.out");
    return code;
}

TEST(QuarnelServer, GrowsTheStartAsteroidAnswersItsStatusAndSavesWhenStopped) {
    TempDir dir;
    dir.LinkRealConfig();
    const std::string port = FreeLoopbackPort();
    auto server = StartServer(port);
    std::string out;
    EXPECT_EQ(Tool("server-status 127.0.0.1:" + port, out), 0) << out;
    EXPECT_EQ(out.rfind("ship Default ", 0), 0u) << out;
    EXPECT_EQ(server->Stop(SIGTERM), 0);
    EXPECT_NE(dir.ReadFile("server.txt").find("Server stopped, every ship saved"), std::string::npos);
    ASSERT_FALSE(dir.ReadFile("world/Default.sts").empty());

    // The next start serves the saved ship instead of growing another.
    auto again = StartServer(port);
    EXPECT_EQ(Tool("server-status 127.0.0.1:" + port, out), 0) << out;
    EXPECT_EQ(dir.ReadFile("server.txt").find("Generating asteroid"), std::string::npos);
    EXPECT_EQ(again->Stop(SIGINT), 0);
}

TEST(QuarnelServer, StopsInOrderOnEveryStopSignal) {
    TempDir dir;
    dir.LinkRealConfig();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        auto server = StartServer(FreeLoopbackPort());
        EXPECT_EQ(server->Stop(signal), 0) << strsignal(signal);
        EXPECT_NE(dir.ReadFile("server.txt").find("Server stopped, every ship saved"), std::string::npos);
    }
}

TEST(QuarnelServer, AStatusQueryWithoutAServerSaysSoAndFails) {
    TempDir dir;
    std::string out;
    const std::string port = FreeLoopbackPort();
    EXPECT_EQ(Tool("server-status 127.0.0.1:" + port, out), 1);
    EXPECT_EQ(out, "No answer from 127.0.0.1:" + port + " within 5 s\n");
}

// A join that hears nothing is tried again as often as asked, then fails.
TEST(QuarnelServer, ABotThatHearsNoAnswerTriesItsJoinAgainAsAsked) {
    TempDir dir;
    dir.MirrorRealConfig();
    std::string out;
    const std::string port = FreeLoopbackPort();
    EXPECT_EQ(Tool("bot 127.0.0.1:" + port + " Ada --join-tries 2", out), 1);
    const std::string silence = "No answer from 127.0.0.1:" + port + " within 5 s";
    EXPECT_EQ(out, silence + "; trying again\n" + silence + "\n");
}

TEST(QuarnelServer, ReadsItsPortAndFolderAndRefusesWhatItDoesNotKnow) {
    const char* good[] = {"quarnel-server", "--port", "4000", "--data", "here"};
    ServerOptions options;
    ASSERT_TRUE(ReadServerOptions(5, const_cast<char**>(good), options));
    EXPECT_EQ(options.port, 4000);
    EXPECT_EQ(options.data, "here");
    for (std::vector<const char*> bad : {std::vector<const char*>{"quarnel-server", "--port", "0"},
                                         {"quarnel-server", "--port", "70000"},
                                         {"quarnel-server", "--port"},
                                         {"quarnel-server", "--colour"}})
        EXPECT_FALSE(ReadServerOptions(static_cast<int>(bad.size()), const_cast<char**>(bad.data()), options));
}

// The blocks of the server's start ship, as its status says.
long StartShipBlocks(const std::string& port) {
    std::string out;
    if (Tool("server-status 127.0.0.1:" + port, out) != 0 || out.rfind("ship Default ", 0) != 0) return -1;
    return std::strtol(out.c_str() + std::strlen("ship Default "), nullptr, 10);
}

// A server closed by its password, a bot that builds on it, and a kill -9:
// every edit the bot saw acknowledged is there after the restart.
TEST(QuarnelServer, AClosedServerLetsInItsPasswordAndKeepsEveryAcknowledgedEditThroughAKill) {
    TempDir dir;
    dir.MirrorRealConfig();  // the bot remembers the server's key beside the options
    dir.WriteFile("server-word", "open sesame\n");
    dir.WriteFile("ada-word", "ada's own\n");
    const std::string port = FreeLoopbackPort();
    auto server = StartServer(port, {"--password-file", "server-word"});
    const long start = StartShipBlocks(port);
    ASSERT_GT(start, 0);
    const std::string bot = "bot 127.0.0.1:" + port + " Ada --password-file ada-word";
    std::string out;
    EXPECT_EQ(Tool(bot + " --edits 3 --join-tries 3", out), 1);
    EXPECT_EQ(out, "Refused by 127.0.0.1:" + port + ": Wrong server password\n") << "a refusal is not tried again";
    EXPECT_EQ(Tool(bot + " --server-password-file server-word --edits 20 --say hello", out), 0) << out;
    EXPECT_EQ(out, "acknowledged 20\n");
    EXPECT_EQ(StartShipBlocks(port), start + 20);
    server->Signal(SIGKILL);
    EXPECT_EQ(server->Wait(), -1);
    EXPECT_EQ(dir.ReadFile("server.txt").find("Server stopped"), std::string::npos) << "no save at exit";

    auto again = StartServer(port, {"--password-file", "server-word"});
    EXPECT_EQ(StartShipBlocks(port), start + 20);
    EXPECT_EQ(Tool(bot + " --server-password-file server-word --edits 1", out), 0) << out;
    EXPECT_EQ(StartShipBlocks(port), start + 21) << "the column goes on above the kept one";
    EXPECT_EQ(again->Stop(SIGTERM), 0);
    EXPECT_EQ(dir.ReadFile("world/server_key").size(), 64u);
}

TEST(QuarnelServer, AServerPasswordFileThatCannotBeReadStopsTheStart) {
    TempDir dir;
    dir.LinkRealConfig();
    dir.WriteFile("empty-word", "\n");
    for (const char* file : {"empty-word", "missing-word"}) {
        ChildProcess server(
            BuildDir() + "/quarnel-server",
            {"--port", FreeLoopbackPort(), "--data", "world", "--bind", "127.0.0.1", "--password-file", file},
            ChildSetup{.output = "server.out"});
        EXPECT_EQ(server.Wait(), 1) << file;
    }
}

}  // namespace
