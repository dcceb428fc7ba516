// The server's long-term key pair: made at its first start and kept in its
// data folder as "server_key" (the public half, then the secret half),
// readable by the server's own account only. Clients remember the public
// half and refuse a server whose key changed.
#pragma once

#include <string>

#include "net/secure_channel.h"

// Reads the key pair from folder, or makes and keeps a new one when there
// is none. False, with a line, when the file is damaged (it is left for the
// operator to look at: a new key would lock every client out) or cannot be
// written.
bool LoadServerKey(const std::string& folder, KxKeyPair& out);
// The public key as lowercase hexadecimal, as clients keep and show it.
std::string KeyText(const uint8_t key[kKeyBytes]);
