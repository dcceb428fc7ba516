#include "net/secure_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "net/handshake.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A client and the server after the handshake: each side's keys come only
// from its own secret and the other's public key.
struct Session {
    KxKeyPair serverKey, clientKey;
    SecureChannel server, client;
    Session() {
        EXPECT_TRUE(MakeKeyPair(serverKey));
        EXPECT_TRUE(MakeKeyPair(clientKey));
        HandshakeMessage hello{kClientKeyType}, answer{kServerKeyType}, heard, answered;
        std::memcpy(hello.key, clientKey.publicKey, kKeyBytes);
        std::memcpy(answer.key, serverKey.publicKey, kKeyBytes);
        const std::vector<uint8_t> up = EncodeHandshake(hello), down = EncodeHandshake(answer);
        EXPECT_TRUE(DecodeHandshake(up.data(), up.size(), kClientKeyType, heard));
        EXPECT_TRUE(DecodeHandshake(down.data(), down.size(), kServerKeyType, answered));
        EXPECT_TRUE(StartServerChannel(server, serverKey, heard.key));
        EXPECT_TRUE(StartClientChannel(client, clientKey, answered.key));
    }
    std::vector<uint8_t> Seal(const std::string& text, uint8_t channel = kReliableChannel) {
        const std::vector<uint8_t> plain = Bytes(text);
        return SealPacket(client, channel, plain.data(), plain.size());
    }
    bool Open(const std::vector<uint8_t>& sealed, uint8_t channel = kReliableChannel) {
        std::vector<uint8_t> plain;
        return OpenPacket(server, channel, sealed.data(), sealed.size(), plain);
    }
};

TEST(SecureChannel, BothDirectionsOpenWhatTheOtherSideSealed) {
    Session s;
    for (uint8_t channel : {kReliableChannel, kPositionChannel}) {
        const std::vector<uint8_t> up = s.Seal("place a block", channel);
        std::vector<uint8_t> plain;
        ASSERT_TRUE(OpenPacket(s.server, channel, up.data(), up.size(), plain));
        EXPECT_EQ(plain, Bytes("place a block"));
        const std::vector<uint8_t> text = Bytes("cell records");
        const std::vector<uint8_t> down = SealPacket(s.server, channel, text.data(), text.size());
        ASSERT_TRUE(OpenPacket(s.client, channel, down.data(), down.size(), plain));
        EXPECT_EQ(plain, text);
        // Nothing of the text shows in the sealed bytes.
        EXPECT_EQ(std::search(up.begin(), up.end(), text.begin(), text.end()), up.end());
    }
}

TEST(SecureChannel, EveryAlteredByteIsDroppedAndTheTruePacketStillOpens) {
    Session s;
    const std::vector<uint8_t> sealed = s.Seal("take over the ship");
    for (size_t at = 0; at < sealed.size(); ++at) {
        std::vector<uint8_t> altered = sealed;
        altered[at] ^= 0x01;
        EXPECT_FALSE(s.Open(altered)) << "byte " << at;
    }
    EXPECT_FALSE(s.Open({sealed.begin(), sealed.begin() + kSealOverhead - 1}));
    EXPECT_FALSE(s.Open(sealed, kPositionChannel)) << "the channel is part of the nonce";
    EXPECT_TRUE(s.Open(sealed));
}

TEST(SecureChannel, ARepeatOrACounterBehindTheWindowIsDropped) {
    Session s;
    std::vector<std::vector<uint8_t>> sent;
    for (size_t i = 0; i < kReplayWindow + 2; ++i) sent.push_back(s.Seal("pose", kPositionChannel));
    EXPECT_TRUE(s.Open(sent[5], kPositionChannel));
    EXPECT_FALSE(s.Open(sent[5], kPositionChannel)) << "replayed";
    EXPECT_TRUE(s.Open(sent[3], kPositionChannel)) << "late but within the window";
    EXPECT_FALSE(s.Open(sent[3], kPositionChannel));
    EXPECT_TRUE(s.Open(sent[kReplayWindow + 1], kPositionChannel));
    EXPECT_FALSE(s.Open(sent[1], kPositionChannel)) << "behind the window";
    EXPECT_TRUE(s.Open(sent[2], kPositionChannel)) << "the window's last counter";
    EXPECT_FALSE(s.Open(sent[kReplayWindow + 1], kPositionChannel));
}

TEST(SecureChannel, AStrangerKeyOpensNothing) {
    Session s;
    // Someone between the two who offers the client its own key instead of
    // the server's cannot open what the client then seals for the server.
    KxKeyPair stranger;
    ASSERT_TRUE(MakeKeyPair(stranger));
    SecureChannel fooled, thief;
    ASSERT_TRUE(StartClientChannel(fooled, s.clientKey, stranger.publicKey));
    ASSERT_TRUE(StartServerChannel(thief, s.serverKey, stranger.publicKey));
    const std::vector<uint8_t> plain = Bytes("password");
    const std::vector<uint8_t> sealed = SealPacket(s.client, kReliableChannel, plain.data(), plain.size());
    std::vector<uint8_t> opened;
    EXPECT_FALSE(OpenPacket(thief, kReliableChannel, sealed.data(), sealed.size(), opened));
    const uint8_t zero[kKeyBytes]{};
    SecureChannel weak;
    EXPECT_FALSE(StartClientChannel(weak, s.clientKey, zero));
    EXPECT_FALSE(StartServerChannel(weak, s.serverKey, zero));
}

TEST(Handshake, DecodesOnlyItsOwnExactLayout) {
    HandshakeMessage sent{kServerKeyType, 7, {}};
    for (size_t i = 0; i < kKeyBytes; ++i) sent.key[i] = static_cast<uint8_t>(i * 3 + 1);
    const std::vector<uint8_t> bytes = EncodeHandshake(sent);
    ASSERT_EQ(bytes.size(), kHandshakeBytes);
    HandshakeMessage got;
    ASSERT_TRUE(DecodeHandshake(bytes.data(), bytes.size(), kServerKeyType, got));
    EXPECT_EQ(got.version, 7);
    EXPECT_EQ(std::memcmp(got.key, sent.key, kKeyBytes), 0);
    HandshakeMessage untouched;
    EXPECT_FALSE(DecodeHandshake(bytes.data(), bytes.size(), kClientKeyType, untouched));
    EXPECT_FALSE(DecodeHandshake(bytes.data(), bytes.size() - 1, kServerKeyType, untouched));
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DecodeHandshake(longer.data(), longer.size(), kServerKeyType, untouched));
    EXPECT_FALSE(DecodeHandshake(nullptr, 0, kServerKeyType, untouched));
    EXPECT_EQ(untouched.version, kHandshakeVersion);
}

}  // namespace
