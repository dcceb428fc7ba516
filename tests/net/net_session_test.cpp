// A server and headless clients on loopback, each in its own process.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <regex>

#include "core/locks.h"
#include "core/platform.h"
#include "io/ship_file.h"
#include "net/edit_records.h"
#include "net/handshake.h"
#include "net/net_peer.h"
#include "net/net_server.h"
#include "net/protocol.h"
#include "net/server_key.h"
#include "net/world_store.h"
#include "net_peers.h"
#include "session_fixture.h"
#include "support/temp_dir.h"
#include "world/ship_list.h"

namespace {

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
        {"place 5004 5001 5004 5004 5000 5004 700"},
        {"use 5004 5001 5004"},
        {"mirror 0 5002 5000 5002", "place 5000 5001 5003 5000 5000 5003 510"},
        {"fill 5000 5005 5000 5001 5005 5001 2"},
        {"remove 5000 5001 5003", "mirror 0 5002 5000 5002"},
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
    // The mirrored box stands on the far side of the plane too.
    EXPECT_NE(before.find("\n5004 5005 5001: "), std::string::npos);
    EXPECT_EQ(before.find("\n5004 5001 5003: "), std::string::npos);
}

size_t StoredChunks(const std::string& ship) {
    WorldStore store;
    size_t chunks = 0;
    EXPECT_TRUE(OpenWorldStore(store, "server/world.db"));
    EXPECT_TRUE(LoadChunks(store, ship, [&](int64_t, const std::vector<StoredCell>&) { ++chunks; }));
    return chunks;
}

// The blocks of a dump without their visibility, which a ship file's load
// works out anew.
std::string BlocksOf(const std::string& dump) { return std::regex_replace(dump, std::regex(" visibility [0-9]+"), ""); }

// Once the periodic save has written a ship's file, its stored Chunks go:
// the file holds them, and a restart serves it as it was.
TEST_F(NetSession, ASavedShipsStoredChunksGoAndItsFileServesTheRestart) {
    auto a = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    a->Ask("fill 5000 5001 5000 5004 5001 5001 2");
    Settle(*a, {a.get()});
    EXPECT_GT(StoredChunks("Base"), 0u);
    const std::string built = BlocksOf(server->Ask("dump"));
    EXPECT_EQ(server->Ask("save"), "saved");
    EXPECT_EQ(StoredChunks("Base"), 0u);
    a.reset();
    server.reset();
    server = StartServerPeer();
    EXPECT_EQ(BlocksOf(server->Ask("dump")), built);
}

}  // namespace

namespace {

// Two players fill one cell while the server is held: each sees its own
// block at once, and once the server answers both hold the one it took.
TEST_F(NetSession, EachPlayerSeesItsOwnEditAtOnceAndTheServersAnswerReplacesIt) {
    auto a = StartClientPeer(), b = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    ASSERT_TRUE(JoinAs(*b, port, "Bo"));
    server->Signal(SIGSTOP);
    EXPECT_EQ(a->Ask("place 5001 5001 5001 5001 5000 5001 2"), "1");
    EXPECT_EQ(b->Ask("place 5001 5001 5001 5001 5000 5001 510"), "1");
    const std::string cell = "\n5001 5001 5001: flags ";
    const auto componentAt = [&](ForkedPeer& peer) {
        const std::string dump = peer.Ask("dump");
        const size_t at = dump.find(cell);
        return at == std::string::npos ? std::string() : dump.substr(at, dump.find(" visibility", at) - at);
    };
    const std::string mine = componentAt(*a), theirs = componentAt(*b);
    EXPECT_FALSE(mine.empty());
    EXPECT_NE(mine, theirs);
    server->Signal(SIGCONT);
    Settle(*a, {a.get(), b.get()});
    Settle(*b, {a.get(), b.get()});
    const std::string world = server->Ask("dump");
    EXPECT_EQ(a->Ask("dump"), world);
    EXPECT_EQ(b->Ask("dump"), world);
}

// Undo takes back only the asker's own steps, and skips one whose cells
// another player changed since, on the server and in every copy alike.
TEST_F(NetSession, UndoTakesBackOnlyTheAskersStepsAndSkipsOnesChangedSince) {
    auto a = StartClientPeer(), b = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    ASSERT_TRUE(JoinAs(*b, port, "Bo"));
    a->Ask("place 5001 5001 5001 5001 5000 5001 2");
    Settle(*a, {a.get(), b.get()});
    b->Ask("place 5003 5001 5003 5003 5000 5003 2");
    Settle(*b, {a.get(), b.get()});
    a->Ask("undo");  // Ada's block goes, Bo's stays
    Settle(*a, {a.get(), b.get()});
    std::string world = server->Ask("dump");
    EXPECT_EQ(world.find("\n5001 5001 5001: "), std::string::npos);
    EXPECT_NE(world.find("\n5003 5001 5003: "), std::string::npos);
    a->Ask("redo");
    Settle(*a, {a.get(), b.get()});
    b->Ask("remove 5001 5001 5001");  // Bo takes Ada's block away
    Settle(*b, {a.get(), b.get()});
    const std::string before = server->Ask("dump");
    a->Ask("undo");  // its cell changed since: skipped
    Settle(*a, {a.get(), b.get()});
    world = server->Ask("dump");
    EXPECT_EQ(world, before);
    EXPECT_EQ(a->Ask("dump"), world);
    EXPECT_EQ(b->Ask("dump"), world);
    EXPECT_NE(dir.ReadFile("server.txt").find("Undo skipped: the blocks there changed since"), std::string::npos);
}

// A bare ENet peer of the test's own, for what no client link would send.
// After Seal it seals what it sends and opens what it receives.
struct RawPeer {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    std::unique_ptr<SecureChannel> channel;
    std::deque<std::vector<uint8_t>> waiting;  // received, not taken yet
    explicit RawPeer(const std::string& port) {
        StartNetworking();
        host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = static_cast<uint16_t>(std::stoi(port));
        peer = enet_host_connect(host, &address, kChannelCount, 0);
    }
    ~RawPeer() { enet_host_destroy(host); }
    // Waits for the next event of the type; the received message when it is one.
    bool Next(ENetEventType type, std::vector<uint8_t>* received = nullptr) {
        if (type == ENET_EVENT_TYPE_RECEIVE && !waiting.empty()) {
            if (received) *received = waiting.front();
            waiting.pop_front();
            return true;
        }
        ENetEvent event;
        for (int turn = 0; turn < 500; ++turn) {
            if (enet_host_service(host, &event, 20) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                Take(event);
                enet_packet_destroy(event.packet);
            }
            if (event.type == type) return type != ENET_EVENT_TYPE_RECEIVE || Next(type, received);
        }
        return false;
    }
    // Every message until the server lets the peer go; false when it never does.
    bool UntilDisconnect(std::vector<std::vector<uint8_t>>& received) {
        for (int turn = 0; turn < 500; ++turn)
            if (Poll(received, 20)) return true;
        return false;
    }
    // Takes what arrived (waiting up to waitMs for the first event); true
    // once the server let the peer go.
    bool Poll(std::vector<std::vector<uint8_t>>& received, uint32_t waitMs = 0) {
        ENetEvent event;
        bool gone = false;
        while (!gone && enet_host_service(host, &event, waitMs) > 0) {
            gone = event.type == ENET_EVENT_TYPE_DISCONNECT;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            Take(event);
            enet_packet_destroy(event.packet);
        }
        received.insert(received.end(), waiting.begin(), waiting.end());
        waiting.clear();
        return gone;
    }
    // The packet's messages, each as its own bytes, behind those waiting.
    void Take(const ENetEvent& event) {
        std::vector<uint8_t> bytes(event.packet->data, event.packet->data + event.packet->dataLength);
        if (channel && !OpenPacket(*channel, event.channelID, event.packet->data, event.packet->dataLength, bytes))
            bytes.clear();
        std::vector<Message> messages;
        if (bytes.empty() || bytes[0] != kBundleType || !DecodePacket(bytes.data(), bytes.size(), messages))
            return waiting.push_back(bytes);
        for (const Message& m : messages) waiting.push_back(EncodeMessage(m));
    }
    // The bytes as they go on the wire: sealed after Seal.
    std::vector<uint8_t> Wire(const std::vector<uint8_t>& bytes) {
        return channel ? SealPacket(*channel, kReliableChannel, bytes.data(), bytes.size()) : bytes;
    }
    void SendWire(const std::vector<uint8_t>& wire) {
        enet_peer_send(peer, kReliableChannel, enet_packet_create(wire.data(), wire.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    }
    void Send(const std::vector<uint8_t>& bytes) { SendWire(Wire(bytes)); }
    // Connects, seals and asks to play as name with a password.
    bool SealedHello(const std::string& name, const std::string& password) {
        if (!Next(ENET_EVENT_TYPE_CONNECT) || !Seal()) return false;
        Send(EncodeMessage(HelloMessage{kProtocolVersion, HelloPurpose::Play, name, password, ""}));
        return true;
    }
    // The key exchange with the server, as the client link makes it.
    bool Seal() {
        KxKeyPair mine;
        HandshakeMessage hello{kClientKeyType}, answer;
        if (!MakeKeyPair(mine)) return false;
        std::memcpy(hello.key, mine.publicKey, kKeyBytes);
        Send(EncodeHandshake(hello));
        std::vector<uint8_t> bytes;
        if (!Next(ENET_EVENT_TYPE_RECEIVE, &bytes) ||
            !DecodeHandshake(bytes.data(), bytes.size(), kServerKeyType, answer))
            return false;
        channel = std::make_unique<SecureChannel>();
        return StartClientChannel(*channel, mine, answer.key);
    }
};

std::string RefusalText(const std::vector<uint8_t>& bytes) {
    Message message;
    if (!DecodeMessage(bytes.data(), bytes.size(), message) || !std::holds_alternative<RefusalMessage>(message))
        return {};
    return std::get<RefusalMessage>(message).text;
}

TEST_F(NetSession, APeerOfAnotherVersionIsRefusedWithBothVersions) {
    RawPeer raw(port);
    ASSERT_TRUE(raw.Next(ENET_EVENT_TYPE_CONNECT));
    std::vector<uint8_t> hello = EncodeMessage(HelloMessage{kProtocolVersion, HelloPurpose::Play, "Old"});
    hello[1] = 99, hello[2] = 0;
    raw.Send(hello);
    std::vector<uint8_t> answer;
    ASSERT_TRUE(raw.Next(ENET_EVENT_TYPE_RECEIVE, &answer));
    EXPECT_EQ(RefusalText(answer),
              "Protocol version mismatch: server " + std::to_string(kProtocolVersion) + ", client 99");
    EXPECT_TRUE(raw.Next(ENET_EVENT_TYPE_DISCONNECT));
}

// The first join remembers the server's key beside the options; a server
// that later shows another key under the same address is refused.
TEST_F(NetSession, AServerWhoseKeyChangedIsRefused) {
    ASSERT_TRUE(PlatformMakeDirectory("config") && PlatformMakeDirectory("config/text"));
    const std::string file = dir.ReadFile("server/server_key");
    ASSERT_EQ(file.size(), 64u);
    const std::string line = "127.0.0.1:" + port + " " + KeyText(reinterpret_cast<const uint8_t*>(file.data())) + "\n";
    auto first = StartClientPeer();
    ASSERT_TRUE(JoinAs(*first, port, "Ada"));
    EXPECT_EQ(dir.ReadFile("config/text/known_servers"), line);
    EXPECT_EQ(first->Ask("leave"), "ok");
    ASSERT_TRUE(JoinAs(*first, port, "Ada")) << "the same key again";

    uint8_t other[kKeyBytes] = {9, 9, 9};
    dir.WriteFile("config/text/known_servers", "127.0.0.1:" + port + " " + KeyText(other) + "\n");
    auto second = StartClientPeer();
    ASSERT_EQ(second->Ask("join " + port + " Bo"), "ok");
    EXPECT_TRUE(second->AskUntil("state", "offline"));
    EXPECT_NE(second->Ask("status").find("its key is not the one it showed before"), std::string::npos)
        << second->Ask("status");
    EXPECT_EQ(server->Ask("players"), "Ada");
}

// A Hello to play that is not sealed would carry its password in the clear.
TEST_F(NetSession, APlainJoinIsRefused) {
    RawPeer raw(port);
    ASSERT_TRUE(raw.Next(ENET_EVENT_TYPE_CONNECT));
    raw.Send(EncodeMessage(HelloMessage{kProtocolVersion, HelloPurpose::Play, "Plain"}));
    std::vector<uint8_t> answer;
    ASSERT_TRUE(raw.Next(ENET_EVENT_TYPE_RECEIVE, &answer));
    EXPECT_EQ(RefusalText(answer), "This server takes only sealed joins");
    EXPECT_TRUE(raw.Next(ENET_EVENT_TYPE_DISCONNECT));
    EXPECT_EQ(server->Ask("players"), "");
}

// A sealed packet sent twice, or altered on its way, is dropped with a line
// and does nothing; the player it seems to come from plays on.
TEST_F(NetSession, ReplayedAndAlteredPacketsAreDroppedAndThePlayerStays) {
    auto watcher = StartClientPeer();
    ASSERT_TRUE(JoinAs(*watcher, port, "Watcher"));
    RawPeer raw(port);
    ASSERT_TRUE(raw.SealedHello("Raw", "raw-word"));
    ASSERT_TRUE(server->AskUntil("players", "Watcher,Raw"));
    const std::vector<uint8_t> once = raw.Wire(EncodeMessage(ChatMessage{"once"}));
    raw.SendWire(once);
    raw.SendWire(once);
    std::vector<uint8_t> altered = raw.Wire(EncodeMessage(ChatMessage{"twice"}));
    altered.back() ^= 0x01;
    raw.SendWire(altered);
    altered = raw.Wire(EncodeMessage(ChatMessage{"thrice"}));
    altered[kCounterBytes] ^= 0x01;
    raw.SendWire(altered);
    for (int i = 0; i < kMaxMalformedMessages; ++i) raw.SendWire(once);
    raw.Send(EncodeMessage(ChatMessage{"last"}));
    EXPECT_TRUE(watcher->AskUntil("chatlines", "Raw: once\nRaw: last\n")) << watcher->Ask("chatlines");
    EXPECT_EQ(server->Ask("players"), "Watcher,Raw");
}

// Reads the peer's messages until one of type T comes; false when none does.
template <typename T>
bool Await(RawPeer& raw, T& out) {
    for (int turn = 0; turn < 1000; ++turn) {
        std::vector<uint8_t> bytes;
        Message message;
        if (!raw.Next(ENET_EVENT_TYPE_RECEIVE, &bytes)) return false;
        if (!DecodeMessage(bytes.data(), bytes.size(), message) || !std::holds_alternative<T>(message)) continue;
        out = std::get<T>(message);
        return true;
    }
    return false;
}

// A sealed join as Raw in the session, up to the end of the world's transfer.
bool JoinRaw(RawPeer& raw, uint64_t session) {
    JoinCompleteMessage done;
    if (!raw.Next(ENET_EVENT_TYPE_CONNECT) || !raw.Seal()) return false;
    raw.Send(EncodeMessage(HelloMessage{kProtocolVersion, HelloPurpose::Play, "Raw", "raw-word", "", session}));
    return Await(raw, done);
}

// Uses the lamp as the edit numbered sequence; the cells the answer changed.
size_t UseLamp(RawPeer& raw, uint32_t sequence) {
    EditRequest use{EditKind::Use, 0, Cell{5002, 5001, 5002}};
    raw.Send(EncodeMessage(EditToWire(use, sequence)));
    CellRecordsMessage answer;
    while (Await(raw, answer))
        if (answer.originSequence == sequence && answer.last) return answer.cells.size();
    ADD_FAILURE() << "no answer to edit " << sequence;
    return 0;
}

// A client that comes back in the same session, whether its old link is
// still held or already gone, sends its unanswered edits again: those the
// server carried out are answered and not applied twice. Another session
// under the same name is still refused.
TEST_F(NetSession, AnEditSentAgainInTheSameSessionIsAnsweredNotAppliedTwice) {
    auto watcher = StartClientPeer();
    ASSERT_TRUE(JoinAs(*watcher, port, "Watcher"));
    auto first = std::make_unique<RawPeer>(port);
    ASSERT_TRUE(JoinRaw(*first, 77));
    EXPECT_GT(UseLamp(*first, 1), 0u);
    const std::string used = server->Ask("dump");

    RawPeer again(port);  // the first link is still held
    ASSERT_TRUE(JoinRaw(again, 77));
    EXPECT_EQ(server->Ask("players"), "Watcher,Raw");
    EXPECT_EQ(UseLamp(again, 1), 0u);
    EXPECT_EQ(server->Ask("dump"), used);
    EXPECT_GT(UseLamp(again, 2), 0u);
    const std::string unused = server->Ask("dump");
    EXPECT_NE(unused, used);
    first.reset();

    RawPeer other(port);
    ASSERT_TRUE(other.Next(ENET_EVENT_TYPE_CONNECT) && other.Seal());
    other.Send(EncodeMessage(HelloMessage{kProtocolVersion, HelloPurpose::Play, "Raw", "raw-word", "", 78}));
    std::vector<std::vector<uint8_t>> received;
    ASSERT_TRUE(other.UntilDisconnect(received));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(RefusalText(received.back()), "The name Raw is taken");

    enet_peer_disconnect(again.peer, 0);
    ASSERT_TRUE(again.Next(ENET_EVENT_TYPE_DISCONNECT));
    ASSERT_TRUE(server->AskUntil("players", "Watcher"));
    RawPeer back(port);  // the link went: the session is taken up again
    ASSERT_TRUE(JoinRaw(back, 77));
    EXPECT_EQ(UseLamp(back, 2), 0u);
    EXPECT_EQ(server->Ask("dump"), unused);
    EXPECT_GT(UseLamp(back, 3), 0u);
    const std::string world = server->Ask("dump");
    EXPECT_EQ(world, used) << "used three times";
    ASSERT_TRUE(watcher->AskUntil("seq", server->Ask("seq")));
    EXPECT_EQ(watcher->Ask("dump"), world);
}

// The server is killed after it carried out and committed a use whose
// answer the client never saw: the client, back in the same session with
// the server started again, sends the use again. It is answered and the
// lamp stays switched once; the session's next edit is carried out.
TEST_F(NetSession, AUseSentAgainAfterTheServerWasKilledIsAnsweredNotAppliedTwice) {
    {
        RawPeer first(port);
        ASSERT_TRUE(JoinRaw(first, 77));
        ASSERT_GT(UseLamp(first, 1), 0u);
    }
    const std::string used = server->Ask("dump");
    server->Kill();
    server = StartServerPeer(static_cast<uint16_t>(std::stoi(port)));
    ASSERT_EQ(ServerPort(*server), port);
    ASSERT_EQ(server->Ask("dump"), used) << "the committed use was lost";
    RawPeer back(port);
    ASSERT_TRUE(JoinRaw(back, 77));
    EXPECT_EQ(UseLamp(back, 1), 0u);
    EXPECT_EQ(server->Ask("dump"), used) << "the lamp was switched twice";
    EXPECT_GT(UseLamp(back, 2), 0u);
    EXPECT_NE(server->Ask("dump"), used);
}

// Every message type, cut short, from a player who joined: each is dropped,
// the third disconnects the sender, and the server plays on.
TEST_F(NetSession, MalformedMessagesOfEveryTypeAreDroppedAndTheSenderLetGo) {
    auto watcher = StartClientPeer();
    ASSERT_TRUE(JoinAs(*watcher, port, "Watcher"));
    for (uint8_t type = 1; type < kMessageTypeCount; ++type) {
        RawPeer raw(port);
        ASSERT_TRUE(raw.Next(ENET_EVENT_TYPE_CONNECT));
        ASSERT_TRUE(raw.Seal());
        raw.Send(EncodeMessage(
            HelloMessage{kProtocolVersion, HelloPurpose::Play, "Raw" + std::to_string(type), "raw-word"}));
        for (int i = 0; i < kMaxMalformedMessages; ++i) raw.Send({type, 0xff});
        std::vector<std::vector<uint8_t>> received;
        ASSERT_TRUE(raw.UntilDisconnect(received)) << MessageTypeName(type);
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(RefusalText(received.back()), "Too many malformed messages") << MessageTypeName(type);
    }
    EXPECT_EQ(watcher->Ask("state"), "joined");
    watcher->Ask("place 5001 5001 5001 5001 5000 5001 2");
    Settle(*watcher, {watcher.get()});
    EXPECT_EQ(watcher->Ask("dump"), server->Ask("dump"));
}

// Sessions that connect and never send their key: one address may hold
// only so many, the next is let go at once with a line, and each is let go
// in time, after which the address may join again. Players who joined do
// not count.
TEST_F(NetSession, OneAddressHoldsOnlySoManyUnfinishedHandshakesAndEachOnlyForAWhile) {
    ASSERT_EQ(server->Ask("joinseconds 3"), "ok");
    auto watcher = StartClientPeer();
    ASSERT_TRUE(JoinAs(*watcher, port, "Watcher"));
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (size_t i = 0; i < kMaxUnsealedSessions; ++i) {
        silent.push_back(std::make_unique<RawPeer>(port));
        ASSERT_TRUE(silent.back()->Next(ENET_EVENT_TYPE_CONNECT));
        enet_host_flush(silent.back()->host);  // the connection's last acknowledgement
    }
    RawPeer oneMore(port);
    ASSERT_TRUE(oneMore.Next(ENET_EVENT_TYPE_CONNECT));
    EXPECT_TRUE(oneMore.Next(ENET_EVENT_TYPE_DISCONNECT));
    EXPECT_NE(dir.ReadFile("server.txt").find("Refused a session: too many unfinished handshakes from 127.0.0.1"),
              std::string::npos);

    std::vector<std::vector<uint8_t>> received, ignored;
    std::vector<bool> gone(silent.size());
    for (int turn = 0; turn < 500 && std::count(gone.begin(), gone.end(), true) < std::ssize(gone); ++turn) {
        for (size_t i = 0; i < silent.size(); ++i) gone[i] = gone[i] || silent[i]->Poll(i == 0 ? received : ignored);
        PlatformSleepSeconds(0.02);
    }
    EXPECT_EQ(std::count(gone.begin(), gone.end(), true), std::ssize(gone));
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(RefusalText(received.back()), "The join took too long");
    EXPECT_NE(dir.ReadFile("server.txt").find("Let go of a session that did not join in time from 127.0.0.1"),
              std::string::npos);
    auto late = StartClientPeer();
    EXPECT_TRUE(JoinAs(*late, port, "Late"));
    EXPECT_EQ(server->Ask("players"), "Watcher,Late");
}

// A join's password is hashed or checked beside the play of the others;
// what the joining peer sent meanwhile is heard, in order, once it plays,
// and a peer that leaves during its check is forgotten.
TEST_F(NetSession, WhatAJoinSendsDuringItsPasswordCheckIsHeardOnceItPlays) {
    auto watcher = StartClientPeer();
    ASSERT_TRUE(JoinAs(*watcher, port, "Watcher"));
    {
        RawPeer gone(port);
        ASSERT_TRUE(gone.SealedHello("Gone", "gone-word"));
        enet_peer_disconnect_now(gone.peer, 0);
    }
    RawPeer raw(port);
    ASSERT_TRUE(raw.SealedHello("Raw", "raw-word"));
    raw.Send(EncodeMessage(ChatMessage{"first"}));
    raw.Send(EncodeMessage(ChatMessage{"second"}));
    EXPECT_TRUE(watcher->AskUntil("chatlines", "Raw: first\nRaw: second\n")) << watcher->Ask("chatlines");
    EXPECT_EQ(server->Ask("players"), "Watcher,Raw");
    EXPECT_TRUE(JoinAs(*StartClientPeer(), port, "Gone")) << "the name the leaver claimed is its password's";
}

TEST_F(NetSession, ChatPositionsAndTheListReachEveryoneAndFollowJoinsAndLeaves) {
    auto a = StartClientPeer(), b = StartClientPeer(), c = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    ASSERT_TRUE(JoinAs(*b, port, "Bo"));
    EXPECT_TRUE(a->AskUntil("players", "Ada,Bo"));
    EXPECT_TRUE(b->AskUntil("players", "Ada,Bo"));
    for (const char* line : {"chat one", "chat two", "chat three"}) ASSERT_EQ(a->Ask(line), "ok");
    ASSERT_TRUE(b->AskUntil("chatlines", "Ada: one\nAda: two\nAda: three\n"));
    ASSERT_EQ(b->Ask("chat four"), "ok");
    ASSERT_TRUE(a->AskUntil("chatlines", "Ada: one\nAda: two\nAda: three\nBo: four\n"));
    ASSERT_EQ(a->Ask("chat five"), "ok");
    const std::string all = "Ada: one\nAda: two\nAda: three\nBo: four\nAda: five\n";
    EXPECT_TRUE(a->AskUntil("chatlines", all)) << a->Ask("chatlines");
    EXPECT_TRUE(b->AskUntil("chatlines", all)) << b->Ask("chatlines");
    ASSERT_EQ(a->Ask("move 5001.5 5003.0 5002.5"), "ok");
    EXPECT_TRUE(b->AskUntil("poses", "Ada 5001.5 5003.0 5002.5\n"));
    const std::string before = a->Ask("news");
    ASSERT_TRUE(JoinAs(*c, port, "Cy"));
    EXPECT_TRUE(a->AskUntil("players", "Ada,Bo,Cy"));
    ASSERT_EQ(c->Ask("chat hello"), "ok");
    EXPECT_TRUE(a->AskUntil("chatlines", all + "Cy: hello\n"));
    EXPECT_EQ(b->Ask("leave"), "ok");
    EXPECT_TRUE(a->AskUntil("players", "Ada,Cy"));
    // The HUD shows them as they came: a join, what the player said, a leave.
    EXPECT_TRUE(a->AskUntil("news", before + "0 Cy\nCy: hello\n1 Bo\n")) << a->Ask("news");
    c->Kill();  // gone without a word: the server's time-out lets it go
    EXPECT_TRUE(a->AskUntil("players", "Ada", 15.0));
    EXPECT_TRUE(server->AskUntil("players", "Ada"));
}

TEST_F(NetSession, APlayerJoiningLateGetsTheShipsAsTheyStandAndATakenNameIsRefused) {
    auto a = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    a->Ask("fill 5000 5001 5000 5001 5003 5001 2");
    a->Ask("use 5002 5001 5002");
    Settle(*a, {a.get()});
    auto late = StartClientPeer();
    ASSERT_TRUE(JoinAs(*late, port, "Late"));
    EXPECT_EQ(late->Ask("dump"), server->Ask("dump"));
    auto twin = StartClientPeer();
    ASSERT_EQ(twin->Ask("join " + port + " Ada"), "ok");
    EXPECT_TRUE(twin->AskUntil("state", "offline"));
    EXPECT_EQ(twin->Ask("status"), "Refused by 127.0.0.1:" + port + ": The name Ada is taken");
}

// Joins in a row share the server's copy of its ships until a step changes
// them: the next join after the step gets it.
TEST_F(NetSession, PlayersJoiningInARowGetTheShipsAsTheyStandEachTime) {
    auto a = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    auto b = StartClientPeer();
    ASSERT_TRUE(JoinAs(*b, port, "Bea"));
    const std::string before = server->Ask("dump");
    EXPECT_EQ(b->Ask("dump"), before);
    a->Ask("place 5001 5001 5001 5001 5000 5001 2");
    Settle(*a, {a.get(), b.get()});
    auto c = StartClientPeer();
    ASSERT_TRUE(JoinAs(*c, port, "Cy"));
    const std::string world = server->Ask("dump");
    EXPECT_EQ(c->Ask("dump"), world);
    EXPECT_EQ(b->Ask("dump"), world);
    EXPECT_NE(world, before);
}

// A join after many steps gets the copy the first join got and the steps
// since, and ends as the server and the first joiner; past the bound of
// steps kept, the copy is made again.
TEST_F(NetSession, ALateJoinGetsTheCopyAndTheStepsSinceUntilTheirBound) {
    auto a = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    ASSERT_EQ(server->Ask("copies"), "1");
    for (int x = 0; x < 5; ++x) {
        const std::string at = std::to_string(5000 + x) + " 5001 5004 ";
        a->Ask("place " + at + at.substr(0, 5) + "5000 5004 2");
    }
    for (const char* edit : {"fill 5000 5001 5000 5001 5003 5001 2", "use 5002 5001 5002", "undo",
                             "clear 5000 5000 5000 5000 5000 5004", "undo", "redo"})
        a->Ask(edit);
    Settle(*a, {a.get()});
    auto late = StartClientPeer();
    ASSERT_TRUE(JoinAs(*late, port, "Late"));
    EXPECT_EQ(server->Ask("copies"), "1");
    const std::string world = server->Ask("dump");
    EXPECT_EQ(late->Ask("dump"), world);
    EXPECT_EQ(a->Ask("dump"), world);
    late->Ask("place 5004 5001 5000 5004 5000 5000 2");
    Settle(*late, {a.get(), late.get()});
    EXPECT_EQ(a->Ask("dump"), server->Ask("dump"));
    ASSERT_EQ(server->Ask("joinsteps 2"), "ok");
    for (const char* edit : {"remove 5000 5001 5004", "remove 5001 5001 5004", "undo", "redo"}) a->Ask(edit);
    Settle(*a, {a.get(), late.get()});
    auto past = StartClientPeer();
    ASSERT_TRUE(JoinAs(*past, port, "Past"));
    EXPECT_EQ(server->Ask("copies"), "2");
    EXPECT_EQ(past->Ask("dump"), server->Ask("dump"));
    EXPECT_EQ(late->Ask("dump"), server->Ask("dump"));
}

// The player's own ship is saves/Default.sts: joining, uploading it as a
// server ship, another player downloading that and leaving again leave the
// player's files as they were and bring the player's ship back.
TEST_F(NetSession, UploadsAndDownloadsMakeNewShipsAndLeavingBringsTheOwnShipBack) {
    ASSERT_TRUE(PlatformMakeDirectory("saves"));
    ASSERT_TRUE(SaveShipFile(WorldShips.Ships[0], "saves/Default.sts"));
    const std::string own = dir.ReadFile("saves/Default.sts");
    // What the player's ship is after leaving: the saved file, loaded.
    ASSERT_TRUE(StartShipList());
    ASSERT_TRUE(LoadShip(WorldShips.Ships[0], "Default"));
    const std::string ownDump = DumpWorld();
    auto a = StartClientPeer(), b = StartClientPeer();
    ASSERT_TRUE(JoinAs(*a, port, "Ada"));
    ASSERT_TRUE(JoinAs(*b, port, "Bo"));
    ASSERT_EQ(a->Ask("upload saves/Default.sts Mine"), "ok");
    ASSERT_TRUE(server->AskUntil("ships", "2"));
    a->Ask("place 5001 5001 5001 5001 5000 5001 2");
    Settle(*a, {a.get(), b.get()});
    const std::string world = server->Ask("dump");
    EXPECT_NE(world.find("ship 1 Mine"), std::string::npos);
    EXPECT_EQ(b->Ask("dump"), world);
    EXPECT_EQ(b->Ask("download 1"), "Mine");
    EXPECT_FALSE(dir.ReadFile("saves/Mine.sts").empty());
    ASSERT_EQ(a->Ask("leave"), "ok");
    EXPECT_EQ(a->Ask("state"), "offline");
    EXPECT_EQ(a->Ask("dump"), ownDump);
    EXPECT_EQ(dir.ReadFile("saves/Default.sts"), own);
}

TEST(NetLink, ANameWithoutAServerGivesUpAfterFiveSeconds) {
    TempDir dir;
    auto client = StartClientPeer();
    ASSERT_EQ(client->Ask("join 9 Nobody"), "ok");  // port 9 (discard) of loopback: nobody answers
    EXPECT_EQ(client->Ask("state"), "connecting");
    EXPECT_EQ(client->Ask("status"), "Connecting to 127.0.0.1:9 ...");
    EXPECT_TRUE(client->AskUntil("state", "offline", 15.0));
    EXPECT_EQ(client->Ask("status"), "No answer from 127.0.0.1:9 within 5 s");
}

}  // namespace
