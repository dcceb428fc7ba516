// ENet below the protocol: started once per process, and one message sent
// to one peer on its channel.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <enet/enet.h>

#include "net/protocol.h"
#include "net/secure_channel.h"

// Starts ENet once for the process; false with an error line.
bool StartNetworking();
// Encodes and queues the message (reliable on the reliable channel), sealed
// when the peer has a sealed session; false when it could not be encoded,
// sealed or queued.
bool SendMessage(ENetPeer* peer, const Message& message, uint8_t channel = kReliableChannel);
// Queues bytes as they are, reliably: the handshake's plain messages.
bool SendPlain(ENetPeer* peer, const std::vector<uint8_t>& bytes);

// What one peer is sent over a pass, by channel, encoded: sent at the end of
// the pass in as few packets as the bundles' size allows, so that the
// packets a peer gets grow with the passes, not with the messages.
//
// ENet walks a peer's whole queue of unsent packets each time it fills a
// datagram while the peer's window is full, so a long queue (a joiner's
// world, the backlog of a server that fell behind) makes every pass slower
// for every peer, and the backlog grows. The reliable channel's bundles
// therefore wait here, in order, and go to ENet only while its queue for the
// peer is short.
struct Outbox {
    std::vector<std::vector<uint8_t>> waiting[kChannelCount];
    std::deque<std::vector<uint8_t>> held;  // reliable bundles not handed to ENet yet
};
// Commands ENet may hold unsent for one peer before the outbox waits: about
// 45 KB, less than its window, so that the window seldom fills.
constexpr size_t kMaxQueuedCommands = 32;
// Adds the message to the outbox; false when it could not be encoded or the
// channel is none of ours.
bool Post(Outbox& outbox, const Message& message, uint8_t channel = kReliableChannel);
// Adds a message encoded once for many outboxes; false for no bytes or a
// channel that is none of ours.
bool PostEncoded(Outbox& outbox, const std::vector<uint8_t>& bytes, uint8_t channel = kReliableChannel);
// Sends what the outbox holds, each channel's messages in their order: all
// of it when whole (before the peer is let go), else the reliable bundles
// only as far as ENet's queue for the peer has room. False when a packet
// could not be sealed or queued.
bool SendOutbox(ENetPeer* peer, Outbox& outbox, bool whole = false);

// The sealed session of each peer whose handshake is done, so that every
// message to it is sealed; the owner of the session removes it (null)
// before the session or the peer goes. A server hosted inside the game runs
// on a thread of its own: PeerChannelsLock guards the table.
extern std::mutex PeerChannelsLock;
extern std::unordered_map<const ENetPeer*, SecureChannel*> PeerChannels;
void SetPeerChannel(const ENetPeer* peer, SecureChannel* channel);
// The message a packet of the peer carries, opened first when the peer has
// a sealed session; plain gets its bytes as they were sent. A sealed packet that does not
// open (someone else's, replayed or altered) is dropped with a line: no
// fault of the peer's.
enum class PacketRead { Decoded, Malformed, Unopened };
PacketRead ReadMessage(const ENetPeer* peer, const ENetPacket* packet, uint8_t channel, Message& out,
                       std::vector<uint8_t>& plain);
// The same for a packet that may be a bundle: its messages in order.
PacketRead ReadPacket(const ENetPeer* peer, const ENetPacket* packet, uint8_t channel, std::vector<Message>& out,
                      std::vector<uint8_t>& plain);
// The host and port of "HOST[:PORT]"; the default port without one. False
// for an empty host or a port that is no number from 1 to 65535.
bool SplitAddress(const std::string& text, std::string& host, uint16_t& port);
// Resolves host into an ENet address; false with a line when it cannot.
bool ResolveAddress(const std::string& host, uint16_t port, ENetAddress& out);
