#include "net/login_guard.h"

#include <algorithm>

#include "core/error_log.h"

namespace {

bool Stale(const LoginTries& tries, double now) {
    return now - tries.last > kForgetTriesSeconds && now >= tries.lockedUntil;
}

// Keeps the table bounded however many addresses try: the stale go first,
// then the longest quiet of those not locked out, so that spraying tries
// from many addresses cannot lift a lock-out.
void MakeRoom(LoginGuard& guard, double now) {
    if (guard.byAddress.size() < kMaxGuardedAddresses) return;
    for (auto it = guard.byAddress.begin(); it != guard.byAddress.end();)
        it = Stale(it->second, now) ? guard.byAddress.erase(it) : std::next(it);
    if (guard.byAddress.size() < kMaxGuardedAddresses) return;
    const auto quietest =
        std::min_element(guard.byAddress.begin(), guard.byAddress.end(), [now](const auto& a, const auto& b) {
            const bool aLocked = now < a.second.lockedUntil, bLocked = now < b.second.lockedUntil;
            return aLocked != bLocked ? bLocked : a.second.last < b.second.last;
        });
    guard.byAddress.erase(quietest);
}

}  // namespace

bool LoginAllowed(const LoginGuard& guard, const std::string& address, double now) {
    const auto it = guard.byAddress.find(address);
    return it == guard.byAddress.end() || now >= it->second.lockedUntil;
}

double NoteWrongPassword(LoginGuard& guard, const std::string& address, double now) {
    if (guard.byAddress.find(address) == guard.byAddress.end()) MakeRoom(guard, now);
    LoginTries& tries = guard.byAddress[address];
    if (Stale(tries, now)) tries = LoginTries{};
    tries.last = now;
    if (++tries.wrong >= kLockOutTries) {
        tries.lockedUntil = now + kLockOutSeconds;
        tries.wrong = 0;
        LogInfoText("Locked out after repeated wrong passwords:", address.c_str());
    }
    return std::min(kWrongPasswordDelay * (tries.wrong == 0 ? kLockOutTries : tries.wrong), kMaxWrongPasswordDelay);
}

void NoteRightPassword(LoginGuard& guard, const std::string& address) { guard.byAddress.erase(address); }
