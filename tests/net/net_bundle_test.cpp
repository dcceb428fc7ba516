// The client link against a server of the test's own, which seals a session
// as the real one does and then sends bundles no real server would send.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/error_log.h"
#include "core/platform.h"
#include "net/handshake.h"
#include "net/net_peer.h"
#include "net/protocol.h"
#include "net/secure_channel.h"
#include "net/ship_transfer.h"
#include "net_peers.h"
#include "support/real_content.h"
#include "support/temp_dir.h"

namespace {

struct RawServer {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    KxKeyPair key;
    std::unique_ptr<SecureChannel> channel;

    RawServer() {
        StartNetworking();
        MakeKeyPair(key);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        host = enet_host_create(&address, 1, kChannelCount, 0, 0);
    }
    ~RawServer() {
        if (host != nullptr) enet_host_destroy(host);
    }
    std::string Port() const { return std::to_string(host->address.port); }
    // Answers the client's key and waits for its sealed Hello; false when
    // either never comes.
    bool AwaitHello() {
        ENetEvent event;
        for (int turn = 0; turn < 250; ++turn) {
            if (enet_host_service(host, &event, 20) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_CONNECT) peer = event.peer;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            const bool hello = channel != nullptr;
            if (!hello) AnswerKey(event.packet);
            enet_packet_destroy(event.packet);
            if (hello) return true;
        }
        return false;
    }
    void AnswerKey(const ENetPacket* packet) {
        HandshakeMessage hello, answer{kServerKeyType};
        if (!DecodeHandshake(packet->data, packet->dataLength, kClientKeyType, hello)) return;
        channel = std::make_unique<SecureChannel>();
        ASSERT_TRUE(StartServerChannel(*channel, key, hello.key));
        std::memcpy(answer.key, key.publicKey, kKeyBytes);
        SendWire(EncodeHandshake(answer));
    }
    void SendWire(const std::vector<uint8_t>& wire) {
        enet_peer_send(peer, kReliableChannel, enet_packet_create(wire.data(), wire.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host);
    }
    void SendSealed(const std::vector<uint8_t>& plain) {
        SendWire(SealPacket(*channel, kReliableChannel, plain.data(), plain.size()));
    }
    // On the positions' channel, unreliable, as the server sends poses.
    void SendPose(const std::vector<uint8_t>& plain) {
        const std::vector<uint8_t> wire = SealPacket(*channel, kPositionChannel, plain.data(), plain.size());
        enet_peer_send(peer, kPositionChannel, enet_packet_create(wire.data(), wire.size(), 0));
        enet_host_flush(host);
    }
    // Acknowledges what came, so the client does not count it lost.
    void Service() {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
};

std::vector<uint8_t> Line(const std::string& text) { return EncodeMessage(ChatLineMessage{1, "Raw", text}); }

// The ships' messages of a join, without its end.
std::vector<std::vector<uint8_t>> JoinStart(const std::vector<uint8_t>& ship) {
    std::vector<std::vector<uint8_t>> join{EncodeMessage(WelcomeMessage{1, 1, static_cast<uint32_t>(ship.size())}),
                                           EncodeMessage(ShipStartMessage{0, static_cast<uint32_t>(ship.size()), "Base"})};
    for (const ShipPieceMessage& piece : ShipPieces(0, ship)) join.push_back(EncodeMessage(piece));
    return join;
}

// A client link joining the test's server, which has sealed the session
// and holds the start ship's file to send.
class RawServerLink : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        ErrorLogInit();
        WriteBaseShip();
        ASSERT_TRUE(ReadFileBytes("server/Base.sts", ship));
        ASSERT_NE(server.host, nullptr);
        client = StartClientPeer();
        ASSERT_EQ(client->Ask("join " + server.Port() + " Ada"), "ok");
        ASSERT_TRUE(server.AwaitHello());
    }
    TempDir dir;
    std::vector<uint8_t> ship;
    RawServer server;
    std::unique_ptr<ForkedPeer> client;
};

TEST_F(RawServerLink, ABundleIsTakenInOrderAndOneWithALengthPastItsEndIsDroppedWithALine) {
    // The whole join and three lines in one packet: the lines count only
    // when the join before them was taken first.
    std::vector<std::vector<uint8_t>> join = JoinStart(ship);
    for (const auto& m : {EncodeMessage(JoinCompleteMessage{0}), Line("one"), Line("two"), Line("three")})
        join.push_back(m);
    const std::vector<std::vector<uint8_t>> packets = BundleMessages(join);
    ASSERT_EQ(packets.size(), 1u);
    server.SendSealed(packets[0]);
    ASSERT_TRUE(client->AskUntil("state", "joined"));
    server.Service();
    EXPECT_EQ(client->Ask("chatlines"), "Raw: one\nRaw: two\nRaw: three\n");

    std::vector<uint8_t> damaged = BundleMessages({Line("lost"), Line("lost too")}).front();
    damaged[1] = 0xff;  // the first length, past the packet's end
    server.SendSealed(damaged);
    server.SendSealed(Line("after"));
    // Chat lines are kept from the join on; the server is serviced meanwhile.
    std::string lines;
    for (int turn = 0; turn < 250 && lines.find("after") == std::string::npos; ++turn) {
        server.Service();
        lines = client->Ask("chatlines");
        PlatformSleepSeconds(0.02);
    }
    EXPECT_EQ(lines, "Raw: one\nRaw: two\nRaw: three\nRaw: after\n");
    EXPECT_EQ(client->Ask("state"), "joined");
    EXPECT_NE(dir.ReadFile("errors.txt").find("Dropped a malformed message from the server: bundle"),
              std::string::npos);
}

// The others' poses go unreliably and may overtake a long join on the
// reliable channel: they are not the server's fault, and the join goes on.
TEST_F(RawServerLink, PosesThatOvertakeTheJoinAreNotCountedAgainstTheServer) {
    for (const std::vector<uint8_t>& packet : BundleMessages(JoinStart(ship))) server.SendSealed(packet);
    PositionsMessage poses;
    poses.poses.push_back(WirePose{2, 0, {5001.5f, 5002.0f, 5001.5f}});
    for (int i = 0; i < 4; ++i) server.SendPose(EncodeMessage(poses));
    for (int turn = 0; turn < 50; ++turn) {
        server.Service();
        PlatformSleepSeconds(0.01);
    }
    server.SendSealed(EncodeMessage(JoinCompleteMessage{0}));
    EXPECT_TRUE(client->AskUntil("state", "joined")) << client->Ask("status");
    EXPECT_EQ(dir.ReadFile("errors.txt").find("Dropped a malformed message"), std::string::npos);
}

}  // namespace
