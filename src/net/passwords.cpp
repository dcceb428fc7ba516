#include "net/passwords.h"

#include <fstream>

#include <sodium.h>

#include "core/error_log.h"
#include "net/secure_channel.h"

namespace {

bool Usable(const std::string& password) { return !password.empty() && password.size() <= kMaxPasswordBytes; }

}  // namespace

std::string HashPassword(const std::string& password) {
    if (!StartSodium()) return {};
    if (!Usable(password)) {
        LogError("A password must have 1 to 128 bytes");
        return {};
    }
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        LogError("Out of memory hashing a password");
        return {};
    }
    return hash;
}

bool PasswordMatches(const std::string& hash, const std::string& password) {
    if (!StartSodium() || !Usable(password) || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool SamePassword(const std::string& a, const std::string& b) {
    if (!StartSodium()) return false;
    unsigned char digestA[crypto_generichash_BYTES], digestB[crypto_generichash_BYTES];
    crypto_generichash(digestA, sizeof digestA, reinterpret_cast<const unsigned char*>(a.data()), a.size(), nullptr, 0);
    crypto_generichash(digestB, sizeof digestB, reinterpret_cast<const unsigned char*>(b.data()), b.size(), nullptr, 0);
    return sodium_memcmp(digestA, digestB, sizeof digestA) == 0;
}

std::string SecretCopy(const std::string& password) {
    std::string copy;
    copy.reserve(kMaxPasswordBytes + 1);  // past the short-string buffer
    copy.assign(password, 0, kMaxPasswordBytes + 1);
    return copy;
}

void WipeText(std::string& text) {
    sodium_memzero(text.data(), text.size());
    text.clear();
}

bool ReadPasswordFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return LogError(("Unable to read the password file " + path).c_str());
    std::string line;
    char c;
    while (in.get(c) && c != '\n' && line.size() <= kMaxPasswordBytes) line.push_back(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool usable = Usable(line);
    if (usable) out = line;
    WipeText(line);
    return usable ? true
                  : LogError(("The password file " + path + " must hold 1 to 128 bytes on its first line").c_str());
}
