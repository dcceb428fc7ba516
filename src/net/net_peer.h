// ENet below the protocol: started once per process, and one message sent
// to one peer on its channel.
#pragma once

#include <cstdint>
#include <string>

#include <enet/enet.h>

#include "net/protocol.h"

// Starts ENet once for the process; false with an error line.
bool StartNetworking();
// Encodes and queues the message (reliable on the reliable channel); false
// when it could not be encoded or queued.
bool SendMessage(ENetPeer* peer, const Message& message, uint8_t channel = kReliableChannel);
// The host and port of "HOST[:PORT]"; the default port without one. False
// for an empty host or a port that is no number from 1 to 65535.
bool SplitAddress(const std::string& text, std::string& host, uint16_t& port);
// Resolves host into an ENet address; false with a line when it cannot.
bool ResolveAddress(const std::string& host, uint16_t port, ENetAddress& out);
