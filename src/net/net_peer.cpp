#include "net/net_peer.h"

#include <cstdlib>

#include "core/error_log.h"

bool StartNetworking() {
    static const bool started = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return started ? true : LogError("Unable to start networking");
}

bool SendMessage(ENetPeer* peer, const Message& message, uint8_t channel) {
    const std::vector<uint8_t> bytes = EncodeMessage(message);
    if (bytes.empty() || peer == nullptr) return false;
    const enet_uint32 flags = channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(peer, channel, packet) == 0) return true;
    enet_packet_destroy(packet);
    return false;
}

bool SplitAddress(const std::string& text, std::string& host, uint16_t& port) {
    const size_t colon = text.rfind(':');
    host = text.substr(0, colon);
    port = kDefaultPort;
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        char* end = nullptr;
        const long value = std::strtol(digits.c_str(), &end, 10);
        if (digits.empty() || *end != '\0' || value < 1 || value > 65535) return false;
        port = static_cast<uint16_t>(value);
    }
    return !host.empty();
}

bool ResolveAddress(const std::string& host, uint16_t port, ENetAddress& out) {
    out.port = port;
    if (enet_address_set_host(&out, host.c_str()) == 0) return true;
    LogInfoText("Unable to find the server's address:", host.c_str());
    return false;
}
