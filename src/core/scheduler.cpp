#include "core/scheduler.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include "core/error_log.h"
#include "core/locks.h"

Relaxed<uint8_t> StepProfiling{0};

void ProfileStep(const char* label, double started, double ended, const Relaxed<uint8_t>& profiling) {
    if (!profiling || !label) return;
    const double milliseconds = (ended - started) * 1000.0;
    // The log gets whole milliseconds: a run of 4.7 ms passes the 4 ms limit and is logged as 4.
    if (milliseconds > SlowStepSeconds * 1000.0) LogProfile(label, static_cast<int>(milliseconds));
}

// Runs one due step; answers false when its lock was busy (nothing changes).
static bool RunStep(const ScheduledStep& step, double& nextTime, const LoopClock& clock,
                    const Relaxed<uint8_t>& profiling) {
    std::unique_lock<std::mutex> held;
    if (step.lock) {
        held = std::unique_lock<std::mutex>(*step.lock, std::try_to_lock);
        if (!held.owns_lock()) return false;
    }
    const double started = clock.now();
    const double delay = step.body();
    // Released before the profiling line is written, so logging never lengthens the time the lock
    // is held.
    if (held.owns_lock()) held.unlock();
    const double ended = clock.now();
    ProfileStep(step.label, started, ended, profiling);
    // A run ending at 10.003 whose body answers 0.05 is next due at 10.053.
    nextTime = ended + delay;
    return true;
}

void RunLoop(const ScheduledLoop& loop, double start, const LoopClock& clock, const Relaxed<uint8_t>& profiling) {
    std::vector<double> nextTimes;
    for (const ScheduledStep& step : loop.steps) nextTimes.push_back(start + step.firstRun);
    while (!QuitFlag) {
        const double t = clock.now();
        bool skipped = false;
        for (size_t i = 0; i < loop.steps.size(); ++i) {
            if (nextTimes[i] < t && !RunStep(loop.steps[i], nextTimes[i], clock, profiling)) skipped = true;
        }
        // Sleep the rest of the tick, but wake for a step that falls due
        // sooner, so every step keeps its period; a step that found its lock
        // busy is tried again shortly.
        double wake = t + LoopTick;
        for (double next : nextTimes) {
            if (next >= t) wake = std::min(wake, next);
        }
        const double now = clock.now();
        if (skipped) wake = std::min(wake, now + BusyRetry);
        if (wake > now) clock.sleep(wake - now);
    }
    LogInfo(("Exiting " + std::string(loop.name)).c_str());
}

int RunThreadingSystem(const ThreadingSystem& system, const LoopClock& clock, const Relaxed<uint8_t>& profiling) {
    LogInfo(system.startLine);
    const double start = clock.now();
    std::vector<std::thread> workers;
    int result = 1;
    for (const ScheduledLoop& loop : system.workers) {
        try {
            // The threads hold references to the loop, clock and switch, which stay valid because
            // every worker is joined before this function returns.
            workers.emplace_back(RunLoop, std::cref(loop), start, std::cref(clock), std::cref(profiling));
        } catch (const std::system_error&) {
            LogError(("Unable to start " + std::string(loop.name)).c_str());
            QuitFlag = 1;
            result = 0;
            break;
        }
    }
    // Also called after a failed start: QuitFlag is set by then, so it only writes its exit line
    // before the started workers are joined.
    RunLoop(system.main, start, clock, profiling);
    for (std::thread& worker : workers) worker.join();
    return result;
}
