#include "net/server_key.h"

#include <cstring>

#include "core/error_log.h"
#include "core/platform.h"

namespace {

constexpr size_t kFileBytes = kKeyBytes + crypto_kx_SECRETKEYBYTES;

bool Failed(const char* what, const std::string& path) { return LogError((what + (" " + path)).c_str()); }

bool ReadKey(const std::string& path, KxKeyPair& out) {
    FileKind kind;
    uint64_t size = 0;
    const int fd = PlatformOpenRegularFile(path.c_str(), kind, size);
    if (fd < 0) return Failed("Unable to read the server's key", path);
    uint8_t bytes[kFileBytes + 1];
    const long long got = size == kFileBytes ? PlatformReadFile(fd, bytes, sizeof bytes) : -1;
    PlatformCloseFile(fd);
    KxKeyPair read;
    if (got == static_cast<long long>(kFileBytes)) {
        std::memcpy(read.publicKey, bytes, kKeyBytes);
        std::memcpy(read.secretKey, bytes + kKeyBytes, sizeof read.secretKey);
    }
    sodium_memzero(bytes, sizeof bytes);
    // The public half must be the one the secret half gives.
    uint8_t derived[kKeyBytes];
    if (got != static_cast<long long>(kFileBytes) || crypto_scalarmult_base(derived, read.secretKey) != 0 ||
        sodium_memcmp(derived, read.publicKey, kKeyBytes) != 0)
        return Failed("The server's key file is damaged; move it away to make a new key:", path);
    out = read;
    return true;
}

bool WriteKey(const std::string& folder, const std::string& path, const KxKeyPair& key) {
    const std::string part = path + ".new";
    PlatformRemoveFile(part.c_str());
    const int fd = PlatformCreatePrivateFile(part.c_str());
    if (fd < 0) return Failed("Unable to write the server's key", part);
    bool ok = PlatformWriteFile(fd, key.publicKey, kKeyBytes) &&
              PlatformWriteFile(fd, key.secretKey, sizeof key.secretKey) && PlatformSyncFile(fd);
    ok = PlatformCloseFile(fd) && ok;
    ok = ok && PlatformRenameFile(part.c_str(), path.c_str()) && PlatformSyncDirectory(folder.c_str());
    if (!ok) PlatformRemoveFile(part.c_str());
    return ok ? true : Failed("Unable to write the server's key", path);
}

}  // namespace

bool LoadServerKey(const std::string& folder, KxKeyPair& out) {
    if (!StartSodium()) return false;
    const std::string path = folder + "/server_key";
    if (PlatformFileKind(path.c_str()) != FileKind::Missing) return ReadKey(path, out);
    KxKeyPair made;
    if (!MakeKeyPair(made) || !WriteKey(folder, path, made)) return false;
    LogInfoText("Made the server's key", KeyText(made.publicKey).c_str());
    out = made;
    return true;
}

std::string KeyText(const uint8_t key[kKeyBytes]) {
    char hex[kKeyBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, key, kKeyBytes);
    return hex;
}
