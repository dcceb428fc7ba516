// A server and headless clients on loopback, each in its own process.
#include <gtest/gtest.h>

#include <mutex>

#include "core/error_log.h"
#include "core/locks.h"
#include "core/platform.h"
#include "io/ship_file.h"
#include "net_peers.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "world/block_access.h"
#include "world/ship_list.h"

namespace {

// A small ship for the server to start with: a 5 x 5 floor of cubes at
// y 5000 and a lamp on it, saved as server/Base.sts.
void WriteBaseShip() {
    ASSERT_TRUE(StartShipList());
    Ship& ship = WorldShips.Ships[0];
    for (int x = 5000; x < 5005; ++x)
        for (int z = 5000; z < 5005; ++z) ASSERT_EQ(PlaceBlock(ship, MakeBlock(ComponentRowOf(2)), x, 5000, z), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(ComponentRowOf(640)), 5002, 5001, 5002), 1);
    ASSERT_TRUE(PlatformMakeDirectory("server"));
    ASSERT_TRUE(SaveShipFile(ship, "server/Base.sts"));
}

class NetSession : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        ErrorLogInit();
        WriteBaseShip();
        server = StartServerPeer();
        port = ServerPort(*server);
        ASSERT_FALSE(port.empty());
    }

    // Waits until the client's edits are answered and every client has
    // applied every step the server sent.
    void Settle(ForkedPeer& editor, std::initializer_list<ForkedPeer*> clients) {
        ASSERT_TRUE(editor.AskUntil("answered", "yes"));
        const std::string seq = server->Ask("seq");
        for (ForkedPeer* c : clients) ASSERT_TRUE(c->AskUntil("seq", seq)) << "stuck before step " << seq;
    }

    TempDir dir;
    std::unique_ptr<ForkedPeer> server;
    std::string port;
};

TEST_F(NetSession, EveryEditOfOnePlayerLeavesTheServerAndBothClientsIdentical) {
    auto a = StartClientPeer(), b = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    ASSERT_TRUE(JoinAs(*b, port, "Bo"));
    const std::string start = server->Ask("dump");
    ASSERT_NE(start.find("5002 5001 5002"), std::string::npos);
    EXPECT_EQ(a->Ask("dump"), start);
    EXPECT_EQ(b->Ask("dump"), start);
    const std::vector<std::vector<std::string>> steps = {
        {"place 5001 5001 5001 5001 5000 5001 2"},
        {"place 5003 5001 5003 5003 5000 5003 510"},
        {"remove 5000 5000 5000"},
        {"fill 5000 5002 5000 5002 5002 5002 2"},
        {"clear 5001 5002 5001 5002 5002 5002"},
        {"copy 5000 5000 5000 5002 5002 5002", "paste 5010 5000 5000"},
        {"undo"},
        {"undo"},
        {"redo"},
        {"use 5002 5001 5002"},
    };
    std::string before = start;
    for (const auto& commands : steps) {
        for (const std::string& c : commands) a->Ask(c);
        Settle(*a, {a.get(), b.get()});
        const std::string now = server->Ask("dump");
        EXPECT_NE(now, before) << commands.back() << " changed nothing";
        EXPECT_EQ(b->Ask("dump"), now) << "after " << commands.back();
        EXPECT_EQ(a->Ask("dump"), now) << "after " << commands.back();
        before = now;
    }
}

}  // namespace
