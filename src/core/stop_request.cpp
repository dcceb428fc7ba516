/*
 * Turns outside stop requests into QuitFlag first and, when repeated after the delay, into an
 * immediate exit once the save is done.
 */
#include "core/stop_request.h"

#include <atomic>
#include <cstdint>

#include "core/locks.h"
#include "core/platform.h"

namespace {

// Only lock-free atomics: the handler runs in a signal context.
std::atomic<int> requests{0};
std::atomic<int64_t> firstRequestMs{0};
std::atomic<bool> forcedStopWanted{false};
std::atomic<bool> exitSaved{false};
static_assert(std::atomic<int64_t>::is_always_lock_free);

int64_t NowMs() { return static_cast<int64_t>(PlatformSignalSafeSeconds() * 1000.0); }

void OnStopRequest() {
    const int64_t now = NowMs();
    if (requests.fetch_add(1) == 0) {
        firstRequestMs = now;
        QuitFlag = 1;
        return;
    }
    if (now - firstRequestMs.load() < static_cast<int64_t>(kForcedStopDelay * 1000.0)) return;
    forcedStopWanted = true;
    if (exitSaved) PlatformExitNow(0);
}

}  // namespace

void CatchStopRequests() { PlatformCatchStopSignals(OnStopRequest); }

bool ExitSaveDone() {
    // Set before forcedStopWanted is read, while the handler writes and reads the two in the
    // opposite order. Whichever side comes second sees the other's flag, so a forced stop is not
    // lost in between.
    exitSaved = true;
    return forcedStopWanted;
}
