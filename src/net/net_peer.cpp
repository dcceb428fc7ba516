#include "net/net_peer.h"

#include <cstdlib>

#include <sodium.h>

#include "core/error_log.h"

bool StartNetworking() {
    static const bool started = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return started ? true : LogError("Unable to start networking");
}

std::mutex PeerChannelsLock;
std::unordered_map<const ENetPeer*, SecureChannel*> PeerChannels;

namespace {

bool Queue(ENetPeer* peer, const std::vector<uint8_t>& bytes, uint8_t channel) {
    if (bytes.empty() || peer == nullptr) return false;
    const enet_uint32 flags = channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(peer, channel, packet) == 0) return true;
    enet_packet_destroy(packet);
    return false;
}

// Seals the bytes when the peer has a sealed session, and queues them.
bool SealAndQueue(ENetPeer* peer, const std::vector<uint8_t>& plain, uint8_t channel) {
    bool secure = false;
    std::vector<uint8_t> sealed;
    {
        std::lock_guard<std::mutex> hold(PeerChannelsLock);
        const auto it = PeerChannels.find(peer);
        secure = it != PeerChannels.end();
        if (secure) sealed = SealPacket(*it->second, channel, plain.data(), plain.size());
    }
    return Queue(peer, secure ? sealed : plain, channel);
}

// ENet's unsent commands for the peer, counted up to the outbox's bound.
size_t QueuedCommands(ENetPeer* peer) {
    size_t count = 0;
    ENetList& queue = peer->outgoingCommands;
    for (ENetListIterator it = enet_list_begin(&queue); it != enet_list_end(&queue) && count < kMaxQueuedCommands;
         it = enet_list_next(it))
        ++count;
    return count;
}

// The bytes of a packet, opened first when the peer has a sealed session.
bool OpenFrom(const ENetPeer* peer, const ENetPacket* packet, uint8_t channel, std::vector<uint8_t>& plain) {
    plain.assign(packet->data, packet->data + packet->dataLength);
    std::lock_guard<std::mutex> hold(PeerChannelsLock);
    const auto it = PeerChannels.find(peer);
    return it == PeerChannels.end() || OpenPacket(*it->second, channel, packet->data, packet->dataLength, plain);
}

}  // namespace

bool SendMessage(ENetPeer* peer, const Message& message, uint8_t channel) {
    std::vector<uint8_t> plain = EncodeMessage(message);
    if (plain.empty()) return false;
    const bool queued = SealAndQueue(peer, plain, channel);
    // A Hello's passwords are wiped from its bytes once they are sealed.
    if (std::holds_alternative<HelloMessage>(message)) sodium_memzero(plain.data(), plain.size());
    return queued;
}

bool Post(Outbox& outbox, const Message& message, uint8_t channel) {
    return PostEncoded(outbox, EncodeMessage(message), channel);
}

bool PostEncoded(Outbox& outbox, const std::vector<uint8_t>& bytes, uint8_t channel) {
    if (bytes.empty() || channel >= kChannelCount) return false;
    outbox.waiting[channel].push_back(bytes);
    return true;
}

bool SendOutbox(ENetPeer* peer, Outbox& outbox, bool whole) {
    bool sent = true;
    for (uint8_t channel = 0; channel < kChannelCount; ++channel) {
        for (std::vector<uint8_t>& packet : BundleMessages(outbox.waiting[channel])) {
            if (channel == kReliableChannel) outbox.held.push_back(std::move(packet));
            else sent = SealAndQueue(peer, packet, channel) && sent;
        }
        outbox.waiting[channel].clear();
    }
    while (!outbox.held.empty() && (whole || QueuedCommands(peer) < kMaxQueuedCommands)) {
        sent = SealAndQueue(peer, outbox.held.front(), kReliableChannel) && sent;
        outbox.held.pop_front();
    }
    return sent;
}

bool SendPlain(ENetPeer* peer, const std::vector<uint8_t>& bytes) { return Queue(peer, bytes, kReliableChannel); }

void SetPeerChannel(const ENetPeer* peer, SecureChannel* channel) {
    std::lock_guard<std::mutex> hold(PeerChannelsLock);
    if (channel != nullptr) PeerChannels[peer] = channel;
    else PeerChannels.erase(peer);
}

PacketRead ReadMessage(const ENetPeer* peer, const ENetPacket* packet, uint8_t channel, Message& out,
                       std::vector<uint8_t>& plain) {
    if (!OpenFrom(peer, packet, channel, plain)) return PacketRead::Unopened;
    return DecodeMessage(plain.data(), plain.size(), out) ? PacketRead::Decoded : PacketRead::Malformed;
}

PacketRead ReadPacket(const ENetPeer* peer, const ENetPacket* packet, uint8_t channel, std::vector<Message>& out,
                      std::vector<uint8_t>& plain) {
    if (!OpenFrom(peer, packet, channel, plain)) return PacketRead::Unopened;
    return DecodePacket(plain.data(), plain.size(), out) ? PacketRead::Decoded : PacketRead::Malformed;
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
