#include "net/server_status.h"

#include "core/platform.h"
#include "net/net_peer.h"

namespace {

// Takes one message of the answer; true once the answer is complete or
// refused (why then says so).
bool TakeAnswer(const Message& message, ServerStatus& out, std::string& why) {
    if (const auto* refusal = std::get_if<RefusalMessage>(&message)) {
        why = "Refused: " + refusal->text;
        return true;
    }
    const auto* status = std::get_if<StatusMessage>(&message);
    if (status == nullptr) return false;
    out.players.insert(out.players.end(), status->players.begin(), status->players.end());
    out.ships.insert(out.ships.end(), status->ships.begin(), status->ships.end());
    return status->last;
}

// The messages of one packet of the answer, in order.
bool TakeAnswers(const ENetPacket* packet, ServerStatus& out, std::string& why) {
    std::vector<Message> messages;
    if (!DecodePacket(packet->data, packet->dataLength, messages)) return false;
    for (const Message& message : messages)
        if (TakeAnswer(message, out, why)) return true;
    return false;
}

bool Exchange(ENetHost* host, ENetPeer* peer, double end, ServerStatus& out, std::string& why) {
    ENetEvent event;
    while (PlatformSeconds() < end) {
        if (enet_host_service(host, &event, 20) <= 0) continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            SendMessage(peer, HelloMessage{kProtocolVersion, HelloPurpose::Status, ""});
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            const bool done = TakeAnswers(event.packet, out, why);
            enet_packet_destroy(event.packet);
            if (done) return why.empty();
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            break;
        }
    }
    return false;
}

}  // namespace

bool QueryServerStatus(const std::string& address, double seconds, ServerStatus& out, std::string& why) {
    std::string host;
    uint16_t port;
    if (!SplitAddress(address, host, port)) return why = "Not a server address: " + address, false;
    ENetAddress target{};
    if (!StartNetworking() || !ResolveAddress(host, port, target)) return why = "Unknown server " + host, false;
    ENetHost* client = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    ENetPeer* peer = client != nullptr ? enet_host_connect(client, &target, kChannelCount, 0) : nullptr;
    const bool answered = peer != nullptr && Exchange(client, peer, PlatformSeconds() + seconds, out, why);
    if (!answered && why.empty())
        why = "No answer from " + host + ":" + std::to_string(port) + " within " +
              std::to_string(static_cast<int>(seconds)) + " s";
    if (peer != nullptr) enet_peer_disconnect_now(peer, 0);
    if (client != nullptr) enet_host_destroy(client);
    return answered;
}
