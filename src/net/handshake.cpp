#include "net/handshake.h"

#include <cstring>

std::vector<uint8_t> EncodeHandshake(const HandshakeMessage& message) {
    std::vector<uint8_t> out(kHandshakeBytes);
    out[0] = message.type;
    out[1] = static_cast<uint8_t>(message.version);
    out[2] = static_cast<uint8_t>(message.version >> 8);
    std::memcpy(out.data() + 3, message.key, kKeyBytes);
    return out;
}

bool DecodeHandshake(const uint8_t* data, size_t size, uint8_t type, HandshakeMessage& out) {
    if (data == nullptr || size != kHandshakeBytes || data[0] != type) return false;
    out.type = type;
    out.version = static_cast<uint16_t>(data[1] | (data[2] << 8));
    std::memcpy(out.key, data + 3, kKeyBytes);
    return true;
}
