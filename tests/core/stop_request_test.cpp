#include "core/stop_request.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "core/locks.h"
#include "core/platform.h"

namespace {

// Stands in for the game in a child process: stopped from outside, twice at
// once and once more after the orderly quit had its time, it must still
// reach its exit save; only a request after the save ends it at once.
[[noreturn]] void QuitWithALateRepeat() {
    CatchStopRequests();
    raise(SIGTERM);
    raise(SIGTERM);
    if (!QuitFlag) PlatformExitNow(2);
    const double first = PlatformSignalSafeSeconds();
    while (PlatformSignalSafeSeconds() - first < kForcedStopDelay + 0.1)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    raise(SIGTERM);
    std::fprintf(stderr, "exit save running\n");
    if (!ExitSaveDone()) PlatformExitNow(3);
    std::fprintf(stderr, "exit save done, forced stop asked for\n");
    raise(SIGINT);
    PlatformExitNow(4);
}

}  // namespace

TEST(StopRequest, ARepeatAfterTheDelayStillWaitsForTheExitSave) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QuitWithALateRepeat(), ::testing::ExitedWithCode(0),
                "exit save running\nexit save done, forced stop asked for\n");
}
