#include "net/secure_channel.h"

#include <cstring>

#include "core/error_log.h"

namespace {

LogRate refusedRate;

bool Refused(const char* why) {
    if (LogRateAllows(refusedRate)) LogInfoText("Dropped a sealed packet:", why);
    return false;
}

void NonceOf(uint8_t enetChannel, uint64_t counter, uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES]) {
    std::memset(nonce, 0, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    nonce[0] = enetChannel;
    for (size_t i = 0; i < kCounterBytes; ++i) nonce[1 + i] = static_cast<uint8_t>(counter >> (8 * i));
}

uint64_t CounterOf(const uint8_t* data) {
    uint64_t counter = 0;
    for (size_t i = 0; i < kCounterBytes; ++i) counter |= static_cast<uint64_t>(data[i]) << (8 * i);
    return counter;
}

// Whether the window still takes counter (before it is opened).
bool WindowTakes(const ReplayWindow& window, uint64_t counter) {
    if (!window.any || counter > window.highest) return true;
    const uint64_t behind = window.highest - counter;
    return behind < kReplayWindow && !window.seen[behind];
}

void MarkOpened(ReplayWindow& window, uint64_t counter) {
    if (!window.any || counter > window.highest) {
        const uint64_t ahead = window.any ? counter - window.highest : kReplayWindow;
        window.seen = ahead >= kReplayWindow ? std::bitset<kReplayWindow>() : window.seen << ahead;
        window.highest = counter;
        window.any = true;
    }
    window.seen.set(window.highest - counter);
}

}  // namespace

KxKeyPair::KxKeyPair(const KxKeyPair& other) { *this = other; }

KxKeyPair& KxKeyPair::operator=(const KxKeyPair& other) {
    std::memcpy(publicKey, other.publicKey, sizeof publicKey);
    std::memcpy(secretKey, other.secretKey, sizeof secretKey);
    return *this;
}

KxKeyPair::~KxKeyPair() { sodium_memzero(secretKey, sizeof secretKey); }

SecureChannel::~SecureChannel() {
    sodium_memzero(rx, sizeof rx);
    sodium_memzero(tx, sizeof tx);
}

bool StartSodium() {
    static const bool started = sodium_init() >= 0;
    return started ? true : LogError("Unable to start the encryption library");
}

bool MakeKeyPair(KxKeyPair& out) {
    if (!StartSodium()) return false;
    crypto_kx_keypair(out.publicKey, out.secretKey);
    return true;
}

bool StartClientChannel(SecureChannel& channel, const KxKeyPair& client, const uint8_t serverKey[kKeyBytes]) {
    if (!StartSodium()) return false;
    // The exchange itself refuses a low-order key, whose keys an onlooker would know.
    if (crypto_kx_client_session_keys(channel.rx, channel.tx, client.publicKey, client.secretKey, serverKey) == 0)
        return true;
    return LogError("The server's key is unusable");
}

bool StartServerChannel(SecureChannel& channel, const KxKeyPair& server, const uint8_t clientKey[kKeyBytes]) {
    if (!StartSodium()) return false;
    if (crypto_kx_server_session_keys(channel.rx, channel.tx, server.publicKey, server.secretKey, clientKey) == 0)
        return true;
    return LogError("A client's key is unusable");
}

std::vector<uint8_t> SealPacket(SecureChannel& channel, uint8_t enetChannel, const uint8_t* plain, size_t size) {
    if (enetChannel >= kChannelCount || channel.sent[enetChannel] == UINT64_MAX) return {};
    const uint64_t counter = channel.sent[enetChannel]++;
    std::vector<uint8_t> out(kSealOverhead + size);
    for (size_t i = 0; i < kCounterBytes; ++i) out[i] = static_cast<uint8_t>(counter >> (8 * i));
    uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    NonceOf(enetChannel, counter, nonce);
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + kCounterBytes, nullptr, plain, size, nullptr, 0, nullptr,
                                               nonce, channel.tx);
    return out;
}

bool OpenPacket(SecureChannel& channel, uint8_t enetChannel, const uint8_t* data, size_t size,
                std::vector<uint8_t>& plain) {
    if (enetChannel >= kChannelCount) return Refused("on an unknown channel");
    if (size < kSealOverhead) return Refused("too short");
    const uint64_t counter = CounterOf(data);
    ReplayWindow& window = channel.opened[enetChannel];
    if (!WindowTakes(window, counter)) return Refused("replayed or too old");
    uint8_t nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    NonceOf(enetChannel, counter, nonce);
    std::vector<uint8_t> opened(size - kSealOverhead);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(opened.data(), nullptr, nullptr, data + kCounterBytes,
                                                   size - kCounterBytes, nullptr, 0, nonce, channel.rx) != 0)
        return Refused("altered or sealed with another key");
    MarkOpened(window, counter);
    plain = std::move(opened);
    return true;
}
