// Clients that lose their server and come back by themselves: a server
// killed and started again on its port and data folder, and a client that
// stops servicing its host for a while. Every peer in a process of its own,
// on loopback.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "core/platform.h"
#include "net/pending_edits.h"
#include "net_peers.h"
#include "session_fixture.h"

namespace {

// The dump's line of a cell, empty when the cell holds nothing.
std::string LineOf(const std::string& dump, const std::string& cell) {
    const size_t at = dump.find("\n" + cell + ": ");
    return at == std::string::npos ? std::string() : dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
}

// The session's fixture, where each copy must end as the server's.
class NetReconnect : public NetSession {
protected:
    void ExpectCopiesOfTheServer(ForkedPeer& editor, std::initializer_list<ForkedPeer*> clients) {
        Settle(editor, clients);
        const std::string world = server->Ask("dump");
        for (ForkedPeer* c : clients) EXPECT_EQ(c->Ask("dump"), world);
    }
};

// Two edits reach a held server that is then killed; a third goes after it,
// a fourth is made while the client waits to try again. Once the server is
// back every one of them is there once (the lamp used once is on the other
// way round), and both players stand where they stood.
TEST_F(NetReconnect, AServerKilledAndStartedAgainGetsEveryUnansweredEditOnceAndEveryCopyMatchesIt) {
    auto a = StartClientPeer(), b = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    ASSERT_TRUE(JoinAs(*b, port, "Bo"));
    a->Ask("place 5001 5001 5001 5001 5000 5001 2");
    ASSERT_TRUE(a->AskUntil("answered", "yes"));
    ASSERT_EQ(a->Ask("move 5003.5 5002.0 5001.5"), "ok");
    const std::string where = a->Ask("where");
    const std::string lamp = LineOf(server->Ask("dump"), "5002 5001 5002");
    ASSERT_FALSE(lamp.empty());

    server->Signal(SIGSTOP);
    a->Ask("place 5003 5001 5003 5003 5000 5003 2");
    a->Ask("use 5002 5001 5002");
    server->Kill();
    a->Ask("place 5000 5001 5003 5000 5000 5003 2");
    EXPECT_EQ(a->Ask("pending"), "3");
    server = StartServerPeer(static_cast<uint16_t>(std::stoi(port)));
    ASSERT_EQ(ServerPort(*server), port);

    ASSERT_TRUE(a->AskUntil("state", "reconnecting", 10.0));
    const std::string status = a->Ask("status");
    EXPECT_EQ(status.rfind("Lost the server 127.0.0.1:" + port + ", ", 0), 0u) << status;
    a->Ask("place 5000 5001 5004 5000 5000 5004 2");
    ASSERT_TRUE(a->AskUntil("state", "joined", 20.0));
    ASSERT_TRUE(b->AskUntil("state", "joined", 20.0));
    ExpectCopiesOfTheServer(*a, {a.get(), b.get()});
    const std::string world = server->Ask("dump");
    for (const char* cell : {"5001 5001 5001", "5003 5001 5003", "5000 5001 5003", "5000 5001 5004"})
        EXPECT_FALSE(LineOf(world, cell).empty()) << cell;
    EXPECT_NE(LineOf(world, "5002 5001 5002"), lamp) << "the use went never or twice";
    EXPECT_EQ(a->Ask("where"), where);
    const std::string players = server->Ask("players");
    EXPECT_TRUE(players == "Ada,Bo" || players == "Bo,Ada") << players;
    EXPECT_NE(dir.ReadFile("errors.txt").find("Lost the server 127.0.0.1:" + port), std::string::npos);
}

// A client held still (as a hung game would be) is let go within ten
// seconds, and the others see it leave; let go on, it finds its link gone,
// joins again by itself under its name and builds on.
TEST_F(NetReconnect, AClientThatStopsServicingItsHostFreesItsSlotInTenSecondsAndComesBack) {
    auto a = StartClientPeer(), b = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    ASSERT_TRUE(JoinAs(*b, port, "Bo"));
    ASSERT_TRUE(server->AskUntil("players", "Ada,Bo"));
    b->Signal(SIGSTOP);
    const double held = PlatformSeconds();
    EXPECT_TRUE(server->AskUntil("players", "Ada", 10.0));
    EXPECT_LT(PlatformSeconds() - held, 10.0);
    EXPECT_TRUE(a->AskUntil("players", "Ada", 3.0));
    b->Signal(SIGCONT);
    EXPECT_TRUE(server->AskUntil("players", "Ada,Bo", 15.0)) << server->Ask("players");
    ASSERT_TRUE(b->AskUntil("state", "joined"));
    b->Ask("place 5001 5001 5001 5001 5000 5001 2");
    ExpectCopiesOfTheServer(*b, {a.get(), b.get()});
}

// Past the bound of held edits an edit is taken back at once, with a line;
// the held ones all reach the server once it answers again (an even count
// of uses leaves the lamp as it was). Leaving drops the held ones, and says
// so.
TEST_F(NetReconnect, PastTheBoundOfHeldEditsAnEditIsTakenBackWithALineAndTheHeldOnesArrive) {
    auto a = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    const std::string lamp = LineOf(a->Ask("dump"), "5002 5001 5002");
    server->Signal(SIGSTOP);
    for (size_t i = 0; i < kMaxPendingEdits; ++i) a->Ask("use 5002 5001 5002");
    EXPECT_EQ(a->Ask("pending"), std::to_string(kMaxPendingEdits));
    a->Ask("use 5002 5001 5002");
    EXPECT_EQ(LineOf(a->Ask("dump"), "5002 5001 5002"), lamp) << "the use past the bound still shows";
    EXPECT_NE(a->Ask("events").find("Edit taken back"), std::string::npos);
    EXPECT_EQ(a->Ask("pending"), std::to_string(kMaxPendingEdits));
    server->Signal(SIGCONT);
    ExpectCopiesOfTheServer(*a, {a.get()});
    EXPECT_EQ(LineOf(server->Ask("dump"), "5002 5001 5002"), lamp);

    server->Signal(SIGSTOP);  // leaving with an edit held says it is gone
    a->Ask("use 5002 5001 5002");
    a->Ask("leave");
    server->Signal(SIGCONT);
    EXPECT_EQ(a->Ask("status"), "Left 127.0.0.1:" + port + "; the server never answered 1 of your edits");
}

}  // namespace
