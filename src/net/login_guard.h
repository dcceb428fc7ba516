// Wrong passwords counted by the address they came from: each one is
// answered later than the one before, and an address that keeps trying is
// locked out for a while, so that guessing a password over the network
// takes years.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

constexpr int kLockOutTries = 5;              // wrong passwords in a row before the lock-out
constexpr double kLockOutSeconds = 600;       // how long it lasts
constexpr double kForgetTriesSeconds = 600;   // a quiet address's tries are forgotten
constexpr double kWrongPasswordDelay = 1;     // seconds per wrong password in a row...
constexpr double kMaxWrongPasswordDelay = 4;  // ...up to this
constexpr size_t kMaxGuardedAddresses = 4096;

struct LoginTries {
    int wrong = 0;
    double last = 0;
    double lockedUntil = 0;
};

struct LoginGuard {
    std::unordered_map<std::string, LoginTries> byAddress;
};

// Whether address may try a password at now (seconds).
bool LoginAllowed(const LoginGuard& guard, const std::string& address, double now);
// Counts a wrong password from address at now; answers the seconds to wait
// before the refusal is sent. The kLockOutTries-th in a row locks it out.
double NoteWrongPassword(LoginGuard& guard, const std::string& address, double now);
// A right password forgets the address's wrong ones.
void NoteRightPassword(LoginGuard& guard, const std::string& address);
