#include "net/known_servers.h"

#include <algorithm>
#include <fstream>

#include "core/error_log.h"
#include "core/platform.h"
#include "net/server_key.h"

namespace {

LogRate damagedRate;

bool UsableAddress(const std::string& address) {
    if (address.empty() || address.size() > 300) return false;
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= ' ') return false;
    return true;
}

bool ParseLine(const std::string& line, std::string& address, uint8_t key[kKeyBytes]) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    address = line.substr(0, space);
    std::string hex = line.substr(space + 1);
    if (!hex.empty() && hex.back() == '\r') hex.pop_back();
    size_t length = 0;
    return UsableAddress(address) && hex.size() == kKeyBytes * 2 &&
           sodium_hex2bin(key, kKeyBytes, hex.data(), hex.size(), nullptr, &length, nullptr) == 0 &&
           length == kKeyBytes;
}

// The key remembered for address (the last line of it counts); false when none.
bool Remembered(const std::string& path, const std::string& address, uint8_t key[kKeyBytes]) {
    std::ifstream in(path);
    std::string line, lineAddress;
    uint8_t lineKey[kKeyBytes];
    bool found = false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (!ParseLine(line, lineAddress, lineKey)) {
            if (LogRateAllows(damagedRate)) LogInfoText("Skipped a damaged line of", path.c_str());
        } else if (lineAddress == address) {
            std::copy(lineKey, lineKey + kKeyBytes, key);
            found = true;
        }
    }
    return found;
}

}  // namespace

KnownKey CheckServerKey(const std::string& path, const std::string& address, const uint8_t key[kKeyBytes]) {
    if (!StartSodium()) return KnownKey::Failed;
    if (!UsableAddress(address)) {
        LogError("A server address with spaces or control characters cannot be remembered");
        return KnownKey::Failed;
    }
    uint8_t remembered[kKeyBytes];
    if (Remembered(path, address, remembered))
        return sodium_memcmp(remembered, key, kKeyBytes) == 0 ? KnownKey::Same : KnownKey::Changed;
    const std::string line = address + " " + KeyText(key) + "\n";
    if (!PlatformAppendFile(path.c_str(), line.data(), line.size())) {
        LogError(("Unable to remember the server's key in " + path).c_str());
        return KnownKey::Failed;
    }
    return KnownKey::First;
}
