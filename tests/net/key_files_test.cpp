#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "net/known_servers.h"
#include "net/server_key.h"
#include "support/temp_dir.h"

namespace {

TEST(ServerKey, MadeOnceKeptPrivateAndReadBackTheSame) {
    TempDir dir;
    KxKeyPair first, again;
    ASSERT_TRUE(LoadServerKey(dir.path(), first));
    struct stat info {};
    ASSERT_EQ(stat((dir.path() + "/server_key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 64);
    ASSERT_TRUE(LoadServerKey(dir.path(), again));
    EXPECT_EQ(std::memcmp(first.publicKey, again.publicKey, kKeyBytes), 0);
    EXPECT_EQ(std::memcmp(first.secretKey, again.secretKey, sizeof first.secretKey), 0);
}

TEST(ServerKey, ADamagedFileIsRefusedAndLeftAsItWas) {
    TempDir dir;
    KxKeyPair key;
    ASSERT_TRUE(LoadServerKey(dir.path(), key));
    const std::string good = dir.ReadFile("server_key");
    std::string swapped = good;
    swapped[0] ^= 0x40;  // a public half the secret half does not give
    for (const std::string& damaged : {good.substr(0, 63), good + "x", swapped, std::string()}) {
        dir.WriteFile("server_key", damaged);
        KxKeyPair read;
        EXPECT_FALSE(LoadServerKey(dir.path(), read)) << damaged.size() << " bytes";
        EXPECT_EQ(dir.ReadFile("server_key"), damaged);
    }
}

TEST(KnownServers, TheFirstKeyIsRememberedAndAnotherOneIsCaught) {
    TempDir dir;
    const std::string file = dir.path() + "/known_servers";
    uint8_t key[kKeyBytes], other[kKeyBytes];
    for (size_t i = 0; i < kKeyBytes; ++i) key[i] = static_cast<uint8_t>(i), other[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(CheckServerKey(file, "example.net:29070", key), KnownKey::First);
    EXPECT_EQ(CheckServerKey(file, "example.net:29070", key), KnownKey::Same);
    EXPECT_EQ(CheckServerKey(file, "example.net:29070", other), KnownKey::Changed);
    EXPECT_EQ(CheckServerKey(file, "example.net:29070", key), KnownKey::Same) << "a changed key is not taken";
    EXPECT_EQ(CheckServerKey(file, "example.net:29071", other), KnownKey::First) << "another port is another server";
    EXPECT_EQ(CheckServerKey(file, "evil host\nx:1", key), KnownKey::Failed);
    EXPECT_EQ(dir.ReadFile("known_servers"),
              "example.net:29070 " + KeyText(key) + "\nexample.net:29071 " + KeyText(other) + "\n");
}

TEST(KnownServers, DamagedLinesAreSkippedAndAHandEditedKeyCounts) {
    TempDir dir;
    uint8_t key[kKeyBytes];
    for (size_t i = 0; i < kKeyBytes; ++i) key[i] = static_cast<uint8_t>(0xA0 + i);
    std::string upper = KeyText(key);
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    dir.WriteFile("known_servers",
                  "garbage\nhost:1 abc\n\nhost:1 " + upper + "\r\nhost:2 " + std::string(64, 'z') + "\n");
    const std::string file = dir.path() + "/known_servers";
    EXPECT_EQ(CheckServerKey(file, "host:1", key), KnownKey::Same);
    EXPECT_EQ(CheckServerKey(file, "host:2", key), KnownKey::First);
}

}  // namespace
