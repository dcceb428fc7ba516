// Feeds arbitrary bytes to what a stranger reaches before any password:
// the handshake decoder, the key exchange with the key it took, and the
// opening of a sealed packet. A message it takes must encode to the same
// bytes; nothing may open without the session's keys.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/handshake.h"
#include "quiet_log.h"

namespace {

struct Keys {
    KxKeyPair server, client;
    SecureChannel session;
    Keys() {
        QuietLog();
        if (!MakeKeyPair(server) || !MakeKeyPair(client) || !StartServerChannel(session, server, client.publicKey))
            std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Keys keys;
    KxKeyPair& server = keys.server;
    for (const uint8_t type : {kClientKeyType, kServerKeyType}) {
        HandshakeMessage message;
        if (!DecodeHandshake(data, size, type, message)) continue;
        if (EncodeHandshake(message) != std::vector<uint8_t>(data, data + size)) std::abort();
        SecureChannel channel;
        if (!StartServerChannel(channel, server, message.key)) continue;
        std::vector<uint8_t> plain;
        if (OpenPacket(channel, kReliableChannel, data, size, plain)) std::abort();
    }
    std::vector<uint8_t> plain;
    if (size > 0 && OpenPacket(keys.session, data[0] % 3, data + 1, size - 1, plain)) std::abort();
    return 0;
}
