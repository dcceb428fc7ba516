// A sealed session between the server and one client. A key exchange of the
// client's key pair of the moment against the server's long-term pair gives
// each side a key for what it receives and one for what it sends; every
// packet after it is sealed with XChaCha20-Poly1305. The nonce is the ENet
// channel and a counter of that channel and direction that only grows, so
// under one key no nonce repeats; the counter travels in front of the
// sealed bytes. A packet that fails to open, repeats a counter or falls
// behind the replay window is refused.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sodium.h>

#include "net/protocol.h"

constexpr size_t kKeyBytes = crypto_kx_PUBLICKEYBYTES;
constexpr size_t kCounterBytes = 8;
constexpr size_t kSealOverhead = kCounterBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES;
// Counters a channel still takes behind the highest one it opened: packets
// of the unreliable channel may arrive out of order.
constexpr size_t kReplayWindow = 1024;

// A key pair for the key exchange; the secret half is wiped when it goes.
struct KxKeyPair {
    uint8_t publicKey[kKeyBytes]{};
    uint8_t secretKey[crypto_kx_SECRETKEYBYTES]{};
    KxKeyPair() = default;
    KxKeyPair(const KxKeyPair& other);
    KxKeyPair& operator=(const KxKeyPair& other);
    ~KxKeyPair();
};

// The counters of one channel that were opened.
struct ReplayWindow {
    uint64_t highest = 0;  // the highest counter opened, when any was
    bool any = false;
    std::bitset<kReplayWindow> seen;  // bit i: counter highest - i
};

struct SecureChannel {
    uint8_t rx[crypto_kx_SESSIONKEYBYTES]{};
    uint8_t tx[crypto_kx_SESSIONKEYBYTES]{};
    uint64_t sent[kChannelCount]{};
    ReplayWindow opened[kChannelCount];
    SecureChannel() = default;
    SecureChannel(const SecureChannel&) = delete;
    SecureChannel& operator=(const SecureChannel&) = delete;
    ~SecureChannel();
};

// Starts libsodium once for the process; false with an error line.
bool StartSodium();
// A new random key pair; false when libsodium cannot start.
bool MakeKeyPair(KxKeyPair& out);
// The keys of a client's session with the server whose public key it was
// given; false (with a line) when that key is unusable.
bool StartClientChannel(SecureChannel& channel, const KxKeyPair& client, const uint8_t serverKey[kKeyBytes]);
// The server's side of the same session.
bool StartServerChannel(SecureChannel& channel, const KxKeyPair& server, const uint8_t clientKey[kKeyBytes]);
// The sealed packet for channel; empty when the channel is no ENet channel
// of ours or its counter ran out.
std::vector<uint8_t> SealPacket(SecureChannel& channel, uint8_t enetChannel, const uint8_t* plain, size_t size);
// Opens a sealed packet into plain. False, logging why and leaving the
// channel's state as it was, for a packet that is too short, altered,
// sealed with another key, or whose counter was opened before or lies
// behind the window.
bool OpenPacket(SecureChannel& channel, uint8_t enetChannel, const uint8_t* data, size_t size,
                std::vector<uint8_t>& plain);
