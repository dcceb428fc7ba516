// A server and headless clients on loopback, each in its own process.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "core/error_log.h"
#include "core/locks.h"
#include "core/platform.h"
#include "io/ship_file.h"
#include "net/handshake.h"
#include "net/net_peer.h"
#include "net/net_server.h"
#include "net/protocol.h"
#include "net/server_key.h"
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
        ENetEvent event;
        for (int turn = 0; turn < 500; ++turn) {
            if (enet_host_service(host, &event, 20) <= 0) continue;
            const bool wanted = event.type == type;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (wanted && received) *received = Opened(event);
                enet_packet_destroy(event.packet);
            }
            if (wanted) return true;
        }
        return false;
    }
    // Every message until the server lets the peer go; false when it never does.
    bool UntilDisconnect(std::vector<std::vector<uint8_t>>& received) {
        ENetEvent event;
        for (int turn = 0; turn < 500; ++turn) {
            if (enet_host_service(host, &event, 20) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) return true;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            received.push_back(Opened(event));
            enet_packet_destroy(event.packet);
        }
        return false;
    }
    std::vector<uint8_t> Opened(const ENetEvent& event) {
        std::vector<uint8_t> bytes(event.packet->data, event.packet->data + event.packet->dataLength);
        if (channel && !OpenPacket(*channel, event.channelID, event.packet->data, event.packet->dataLength, bytes))
            bytes.clear();
        return bytes;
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
    ASSERT_TRUE(raw.Next(ENET_EVENT_TYPE_CONNECT));
    ASSERT_TRUE(raw.Seal());
    raw.Send(EncodeMessage(HelloMessage{kProtocolVersion, HelloPurpose::Play, "Raw", "raw-word"}));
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
    ASSERT_TRUE(JoinAs(*c, port, "Cy"));
    EXPECT_TRUE(a->AskUntil("players", "Ada,Bo,Cy"));
    EXPECT_EQ(b->Ask("leave"), "ok");
    EXPECT_TRUE(a->AskUntil("players", "Ada,Cy"));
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
