// The two plain messages that open a session, before anything is sealed:
// the client sends the public key of its key pair of the moment, the server
// answers with its long-term public key. Each has one fixed layout: a type
// byte outside the protocol's message types, the handshake's version
// (little-endian) and the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/secure_channel.h"

constexpr uint16_t kHandshakeVersion = 1;
constexpr uint8_t kClientKeyType = 0xE1;
constexpr uint8_t kServerKeyType = 0xE2;
constexpr size_t kHandshakeBytes = 1 + 2 + kKeyBytes;

struct HandshakeMessage {
    uint8_t type = kClientKeyType;
    uint16_t version = kHandshakeVersion;
    uint8_t key[kKeyBytes]{};
};

std::vector<uint8_t> EncodeHandshake(const HandshakeMessage& message);
// False, with out untouched, unless the bytes are exactly one handshake
// message of the given type; a message of another version decodes, so that
// the caller can name both versions.
bool DecodeHandshake(const uint8_t* data, size_t size, uint8_t type, HandshakeMessage& out);
