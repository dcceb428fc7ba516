// The server's rules in a real session on loopback: who may build where,
// the admins' commands, and the chat rate, each answered with a message.
#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/platform.h"
#include "io/ship_file.h"
#include "net/rate_limit.h"
#include "net_peers.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "world/block_access.h"
#include "world/ship_list.h"

namespace {

size_t Count(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
    return n;
}

// Waits (20 s at most) until the client has heard the line times times in
// all; its chat lines gather from the join on.
bool Heard(ForkedPeer& client, const std::string& line, size_t times = 1) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (Count(client.Ask("chatlines"), line + "\n") >= times) return true;
        PlatformSleepSeconds(0.02);
    }
    return false;
}

class NetRules : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        ErrorLogInit();
        ASSERT_TRUE(StartShipList());
        Ship& ship = WorldShips.Ships[0];
        for (int x = 5000; x < 5003; ++x) ASSERT_EQ(PlaceBlock(ship, MakeBlock(ComponentRowOf(2)), x, 5000, 5000), 1);
        ASSERT_TRUE(PlatformMakeDirectory("server"));
        ASSERT_TRUE(SaveShipFile(ship, "server/Base.sts"));
        server = StartServerPeer();
        port = ServerPort(*server);
        ASSERT_FALSE(port.empty());
        ASSERT_EQ(server->Ask("admin Root"), "ok");
    }

    // Sends the edit and waits for its answer and for the server's step count
    // to reach the watcher; answers whether the server's world changed.
    bool Edits(ForkedPeer& who, const std::string& edit, ForkedPeer& watcher) {
        const std::string before = server->Ask("dump");
        EXPECT_FALSE(who.Ask(edit).empty());  // the local tool's answer
        EXPECT_TRUE(who.AskUntil("answered", "yes"));
        EXPECT_TRUE(watcher.AskUntil("seq", server->Ask("seq")));
        return server->Ask("dump") != before;
    }

    TempDir dir;
    std::unique_ptr<ForkedPeer> server;
    std::string port;
};

TEST_F(NetRules, AStrangersEditIsRefusedWithAMessageAndABuildersApplied) {
    auto root = StartClientPeer(), bo = StartClientPeer();
    ASSERT_TRUE(JoinAs(*root, port, "Root"));
    ASSERT_TRUE(JoinAs(*bo, port, "Bo"));
    EXPECT_TRUE(Edits(*bo, "place 5000 5001 5000 5000 5000 5000 2", *root)) << "the server's own ship is open";
    ASSERT_EQ(bo->Ask("chat /takeover"), "ok");
    ASSERT_EQ(root->Ask("chat /takeover"), "ok");
    EXPECT_TRUE(Heard(*bo, "server: Only an admin may do that"));
    EXPECT_TRUE(Heard(*root, "server: This ship is yours now"));

    const std::string refused = "server: You may not build on this ship: its owner can /allow you";
    EXPECT_FALSE(Edits(*bo, "place 5001 5001 5000 5001 5000 5000 2", *root));
    EXPECT_TRUE(Heard(*bo, refused));
    EXPECT_EQ(bo->Ask("dump"), server->Ask("dump")) << "the stranger's own copy took its edit back";

    ASSERT_EQ(bo->Ask("chat /allow Bo"), "ok");
    ASSERT_EQ(root->Ask("chat /allow Bo"), "ok");
    EXPECT_TRUE(Heard(*bo, "server: Only the ship's owner or an admin may say who builds on it"));
    EXPECT_TRUE(Heard(*root, "server: Bo may build here now"));
    EXPECT_TRUE(Edits(*bo, "place 5001 5001 5000 5001 5000 5000 2", *root));
    EXPECT_EQ(root->Ask("dump"), server->Ask("dump"));

    ASSERT_EQ(root->Ask("chat /deny Bo"), "ok");
    EXPECT_TRUE(Heard(*root, "server: Bo may no longer build here"));
    EXPECT_FALSE(Edits(*bo, "remove 5001 5001 5000", *root));
    EXPECT_TRUE(Heard(*bo, refused, 2));
    EXPECT_EQ(bo->Ask("state"), "joined");

    // Who builds where outlives a restart of the server.
    ASSERT_EQ(root->Ask("chat /allow Bo"), "ok");
    ASSERT_TRUE(Heard(*root, "server: Bo may build here now", 2));
    root.reset();
    bo.reset();
    server.reset();
    server = StartServerPeer();
    port = ServerPort(*server);
    auto cy = StartClientPeer();
    bo = StartClientPeer();
    ASSERT_TRUE(JoinAs(*bo, port, "Bo"));
    ASSERT_TRUE(JoinAs(*cy, port, "Cy"));
    EXPECT_TRUE(Edits(*bo, "remove 5001 5001 5000", *cy));
    EXPECT_FALSE(Edits(*cy, "remove 5000 5001 5000", *bo));
    EXPECT_TRUE(Heard(*cy, refused));
}

TEST_F(NetRules, ChatPastItsRateIsAnsweredAndThePlayerStays) {
    auto ada = StartClientPeer(), bo = StartClientPeer();
    ASSERT_TRUE(JoinAs(*ada, port, "Ada"));
    ASSERT_TRUE(JoinAs(*bo, port, "Bo"));
    for (int i = 0; i < 20; ++i) ASSERT_EQ(ada->Ask("chat line " + std::to_string(i)), "ok");
    ASSERT_EQ(ada->Ask("chat /who"), "ok");
    ASSERT_TRUE(Heard(*ada, "server: Too many chat lines: wait a moment"));
    // The burst went out in order; the rest was answered, not said (the
    // refill while the lines were on their way lets one or two more through).
    ASSERT_TRUE(Heard(*bo, "Ada: line 7"));
    const std::string heard = bo->Ask("chatlines");
    EXPECT_EQ(heard.rfind("Ada: line 0\nAda: line 1\n", 0), 0u) << heard;
    EXPECT_EQ(heard.find("Ada: line 19"), std::string::npos) << heard;
    EXPECT_EQ(ada->Ask("state"), "joined");
    EXPECT_EQ(server->Ask("players"), "Ada,Bo");
    EXPECT_EQ(ada->Ask("chat still here after a pause"), "ok");
}

}  // namespace

namespace {

// Joins and waits for the end: the status text when refused, "joined" when not.
std::string TryJoin(ForkedPeer& client, const std::string& port, const std::string& words) {
    if (client.Ask("join " + port + " " + words) != "ok") return "not started";
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string state = client.Ask("state");
        if (state == "joined") return client.Ask("leave"), "joined";
        if (state == "offline") return client.Ask("status");
        PlatformSleepSeconds(0.02);
    }
    return "no end";
}

TEST_F(NetRules, ANameIsClaimedWithAPasswordThatLaterJoinsNeed) {
    auto client = StartClientPeer();
    EXPECT_EQ(TryJoin(*client, port, "Ada"), "joined") << "a free name without a password is a guest's";
    EXPECT_EQ(TryJoin(*client, port, "Ada first-word"), "joined");
    EXPECT_EQ(TryJoin(*client, port, "Ada wrong-word"), "Refused by 127.0.0.1:" + port + ": Wrong password for Ada");
    EXPECT_EQ(TryJoin(*client, port, "Ada"), "Refused by 127.0.0.1:" + port + ": Wrong password for Ada");
    EXPECT_EQ(TryJoin(*client, port, "Ada first-word"), "joined");
    EXPECT_EQ(TryJoin(*client, port, "Bo other-word"), "joined") << "another name is another account";
    // The database keeps only the hash.
    const std::string db = dir.ReadFile("server/world.db") + dir.ReadFile("server/world.db-wal");
    EXPECT_EQ(db.find("first-word"), std::string::npos);
    EXPECT_NE(db.find("$argon2id$"), std::string::npos);
}

// An admin's ban lasts: the banned player is let go, and the name is
// refused after the server restarted; a full server refuses the next one.
TEST_F(NetRules, ABanOutlivesARestartAndAFullServerSaysSo) {
    auto root = StartClientPeer(), bo = StartClientPeer();
    ASSERT_TRUE(JoinAs(*root, port, "Root"));
    ASSERT_TRUE(JoinAs(*bo, port, "Bo"));
    ASSERT_EQ(root->Ask("chat /ban Bo"), "ok");
    EXPECT_TRUE(Heard(*root, "server: Bo is banned"));
    EXPECT_TRUE(bo->AskUntil("state", "offline"));
    root.reset();
    bo.reset();
    server.reset();
    server = StartServerPeer();
    port = ServerPort(*server);
    auto client = StartClientPeer();
    const std::string refused = "Refused by 127.0.0.1:" + port + ": ";
    EXPECT_EQ(TryJoin(*client, port, "Bo word-of-Bo"), refused + "The name Bo is banned here");
    EXPECT_EQ(TryJoin(*client, port, "Cy"), "joined");

    ASSERT_EQ(server->Ask("players 1"), "ok");
    auto cy = StartClientPeer();
    ASSERT_TRUE(JoinAs(*cy, port, "Cy"));
    EXPECT_EQ(TryJoin(*client, port, "Di"), refused + "The server is full");
    EXPECT_EQ(server->Ask("players"), "Cy");
}

TEST_F(NetRules, AClosedServerNeedsItsPassword) {
    ASSERT_EQ(server->Ask("password open sesame"), "ok");
    auto client = StartClientPeer();
    const std::string refused = "Refused by 127.0.0.1:" + port + ": Wrong server password";
    EXPECT_EQ(TryJoin(*client, port, "Ada word"), refused);
    EXPECT_EQ(TryJoin(*client, port, "Ada word open"), refused);
    EXPECT_EQ(server->Ask("password opensesame"), "ok");
    EXPECT_EQ(TryJoin(*client, port, "Ada word opensesame"), "joined");
}

}  // namespace

namespace {

TEST_F(NetRules, UploadsPastTheirRateAreAnsweredAndThePlayerStays) {
    auto ada = StartClientPeer();
    ASSERT_TRUE(JoinAs(*ada, port, "Ada"));
    const int burst = static_cast<int>(kUploadRate.burst);
    for (int i = 0; i <= burst; ++i) ASSERT_EQ(ada->Ask("upload server/Base.sts Up" + std::to_string(i)), "ok");
    EXPECT_TRUE(Heard(*ada, std::string("server: ") + kUploadRate.refusal));
    EXPECT_TRUE(server->AskUntil("ships", std::to_string(1 + burst)));
    ASSERT_EQ(ada->Ask("chat still here"), "ok");
    EXPECT_TRUE(Heard(*ada, "Ada: still here"));
    EXPECT_EQ(server->Ask("ships"), std::to_string(1 + burst));
    EXPECT_EQ(ada->Ask("state"), "joined");
}

}  // namespace
