#include "net/passwords.h"

#include <gtest/gtest.h>

#include "net/login_guard.h"
#include "support/temp_dir.h"

namespace {

TEST(Passwords, OnlyTheHashIsKeptAndOnlyTheRightPasswordMatchesIt) {
    const std::string hash = HashPassword("correct horse");
    ASSERT_FALSE(hash.empty());
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(hash.find("correct horse"), std::string::npos);
    EXPECT_NE(HashPassword("correct horse"), hash) << "each hash has its own salt";
    EXPECT_TRUE(PasswordMatches(hash, "correct horse"));
    for (const std::string& wrong : {"correct hors", "correct horse ", "", "Correct horse"})
        EXPECT_FALSE(PasswordMatches(hash, wrong)) << wrong;
    EXPECT_FALSE(PasswordMatches(hash.substr(0, hash.size() - 4), "correct horse"));
    EXPECT_FALSE(PasswordMatches("", "correct horse"));
    EXPECT_TRUE(HashPassword("").empty());
    EXPECT_TRUE(HashPassword(std::string(kMaxPasswordBytes + 1, 'a')).empty());
}

TEST(Passwords, TheServerPasswordComesFromTheFirstLineOfItsFile) {
    TempDir dir;
    struct Case {
        std::string content;
        bool read;
        std::string password;
    };
    const Case cases[] = {
        {"letmein\n", true, "letmein"},
        {"letmein\r\nsecond line\n", true, "letmein"},
        {"no line end", true, "no line end"},
        {"\nletmein\n", false, ""},
        {"", false, ""},
        {std::string(kMaxPasswordBytes, 'p'), true, std::string(kMaxPasswordBytes, 'p')},
        {std::string(kMaxPasswordBytes + 1, 'p'), false, ""},
    };
    for (const Case& c : cases) {
        dir.WriteFile("pw", c.content);
        std::string got;
        EXPECT_EQ(ReadPasswordFile(dir.path() + "/pw", got), c.read) << c.content;
        EXPECT_EQ(got, c.password);
        if (c.read) EXPECT_TRUE(SamePassword(got, c.password));
    }
    std::string got;
    EXPECT_FALSE(ReadPasswordFile(dir.path() + "/missing", got));
    EXPECT_FALSE(SamePassword("letmein", "letmeih"));
    EXPECT_FALSE(SamePassword("letmein", "letmein2"));
}

TEST(LoginGuard, WrongPasswordsWaitLongerThenLockTheAddressOut) {
    LoginGuard guard;
    double now = 1000;
    double lastDelay = 0;
    for (int i = 1; i < kLockOutTries; ++i) {
        ASSERT_TRUE(LoginAllowed(guard, "10.0.0.5", now));
        const double delay = NoteWrongPassword(guard, "10.0.0.5", now);
        EXPECT_GE(delay, lastDelay);
        EXPECT_GT(delay, 0);
        lastDelay = delay;
        now += delay;
    }
    NoteWrongPassword(guard, "10.0.0.5", now);
    EXPECT_FALSE(LoginAllowed(guard, "10.0.0.5", now + 1));
    EXPECT_FALSE(LoginAllowed(guard, "10.0.0.5", now + kLockOutSeconds - 1));
    EXPECT_TRUE(LoginAllowed(guard, "10.0.0.6", now)) << "another address";
    EXPECT_TRUE(LoginAllowed(guard, "10.0.0.5", now + kLockOutSeconds));
}

TEST(LoginGuard, ARightPasswordOrAQuietSpellForgetsTheWrongOnes) {
    LoginGuard guard;
    for (int i = 1; i < kLockOutTries; ++i) NoteWrongPassword(guard, "a", 10);
    NoteRightPassword(guard, "a");
    for (int i = 1; i < kLockOutTries; ++i) NoteWrongPassword(guard, "a", 20);
    EXPECT_TRUE(LoginAllowed(guard, "a", 20));
    NoteWrongPassword(guard, "a", 21 + kForgetTriesSeconds);
    EXPECT_TRUE(LoginAllowed(guard, "a", 22 + kForgetTriesSeconds));
}

TEST(LoginGuard, ManyAddressesKeepTheTableBoundedAndTheLockedOutLocked) {
    LoginGuard guard;
    for (int i = 0; i < kLockOutTries; ++i) NoteWrongPassword(guard, "locked", 1);
    for (size_t i = 0; i < 2 * kMaxGuardedAddresses; ++i) NoteWrongPassword(guard, std::to_string(i), 2 + i * 0.001);
    EXPECT_LE(guard.byAddress.size(), kMaxGuardedAddresses);
    EXPECT_FALSE(LoginAllowed(guard, "locked", 100));
}

}  // namespace
