// The real quarnel-server program on loopback, asked by the real
// quarnel-tool, stopped by signals.
#include "server/server_main.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// A UDP port of loopback nobody holds now: the system picks it.
std::string FreePort() {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    close(s);
    return std::to_string(ntohs(a.sin_port));
}

std::unique_ptr<ChildProcess> StartServer(const std::string& port) {
    auto server = std::make_unique<ChildProcess>(
        BuildDir() + "/quarnel-server",
        std::vector<std::string>{"--port", port, "--data", "world", "--bind", "127.0.0.1"},
        ChildSetup{.output = "server.out"});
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
    const std::string port = FreePort();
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
        auto server = StartServer(FreePort());
        EXPECT_EQ(server->Stop(signal), 0) << strsignal(signal);
        EXPECT_NE(dir.ReadFile("server.txt").find("Server stopped, every ship saved"), std::string::npos);
    }
}

TEST(QuarnelServer, AStatusQueryWithoutAServerSaysSoAndFails) {
    TempDir dir;
    std::string out;
    const std::string port = FreePort();
    EXPECT_EQ(Tool("server-status 127.0.0.1:" + port, out), 1);
    EXPECT_EQ(out, "No answer from 127.0.0.1:" + port + " within 5 s\n");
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

}  // namespace
