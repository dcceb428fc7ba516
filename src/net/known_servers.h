// The servers a player has joined and the key each one showed, kept in
// "known_servers" in the player's settings folder, one line per server:
// "HOST:PORT KEY" with the key in hexadecimal. A server is trusted with the
// key it shows at the first join; a later join that meets another key is
// refused by default, since someone may stand between player and server.
#pragma once

#include <string>

#include "net/secure_channel.h"

enum class KnownKey {
    First,    // not known before; now remembered
    Same,     // the key remembered
    Changed,  // another key than the one remembered
    Failed,   // the address or the file is unusable; nothing remembered
};

// Checks the key that the server at address ("HOST:PORT") showed against
// the file at path, remembering it when the server is new. Damaged lines
// are logged and skipped.
KnownKey CheckServerKey(const std::string& path, const std::string& address, const uint8_t key[kKeyBytes]);
