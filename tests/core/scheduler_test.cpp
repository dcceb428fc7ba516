#include "core/scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/locks.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// A clock that only moves when the loop reads it (a microsecond per read, as
// a real clock would have moved on) or sleeps, so a schedule runs instantly.
struct FakeTime {
    double now = 100.0;
    std::vector<double> sleeps;

    // Both functions hold a pointer to this object, so it must stay in place for as long as the
    // clock is used.
    LoopClock Clock() {
        return LoopClock{[this] { return now += 1e-6; },
                         [this](double seconds) {
                             sleeps.push_back(seconds);
                             now += seconds;
                         }};
    }
};

struct Run {
    std::string name;
    double at;
};

// Records each run of a step and answers its period; optionally takes time.
struct Recorder {
    FakeTime& time;
    std::vector<Run> runs;

    // Notes the start before adding the time taken, so the recorded times are starts while the
    // loop sees the step end later. The step keeps a pointer to the recorder but its own copies of
    // the name and numbers.
    std::function<double()> Step(const std::string& name, double period, double takes = 0.0) {
        return [this, name, period, takes] {
            runs.push_back({name, time.now});
            time.now += takes;
            return period;
        };
    }
    // A step that sets QuitFlag once the clock passes the given time.
    ScheduledStep QuitAfter(double end) {
        // The fields are the profiling label, the delay before the first run, the lock to take and
        // the step itself; null means no label or no lock. The period of 1 ms keeps the quit close
        // to the end time.
        return {nullptr, 0.0, nullptr, [this, end] {
                    if (time.now >= end) QuitFlag = 1;
                    return 0.001;
                }};
    }
    std::vector<double> TimesOf(const std::string& name) const {
        std::vector<double> times;
        for (const Run& run : runs)
            if (run.name == name) times.push_back(run.at);
        return times;
    }
};

const Relaxed<uint8_t> kProfilingOff{0};

class Scheduler : public ::testing::Test {
protected:
    void SetUp() override { QuitFlag = 0; }
    void TearDown() override { QuitFlag = 0; }
    TempDir dir;
    FakeTime time;
    // Keeps a reference to time and so is declared after it: members are destroyed in reverse
    // order, and time outlives it.
    Recorder recorder{time, {}};
};

TEST_F(Scheduler, FirstRunsCountFromTheStartAndDueStepsRunInTableOrder) {
    // The step named late comes first in the table but is due 0.05 s after the others, so table
    // order decides only between a and b. The period of 10 s rules out second runs before the quit
    // at 100.2.
    ScheduledLoop loop{"Test",
                       {{nullptr, 0.05, nullptr, recorder.Step("late", 10.0)},
                        {nullptr, 0.0, nullptr, recorder.Step("a", 10.0)},
                        {nullptr, 0.0, nullptr, recorder.Step("b", 10.0)},
                        recorder.QuitAfter(100.2)}};
    RunLoop(loop, 100.0, time.Clock(), kProfilingOff);
    ASSERT_EQ(recorder.runs.size(), 3u);
    EXPECT_EQ(recorder.runs[0].name, "a");
    EXPECT_EQ(recorder.runs[1].name, "b");
    EXPECT_EQ(recorder.runs[2].name, "late");
    EXPECT_NEAR(recorder.runs[0].at, 100.0, 1e-4);
    EXPECT_NEAR(recorder.runs[2].at, 100.05, 1e-4);
}

TEST_F(Scheduler, PeriodIsMeasuredFromTheEndOfARun) {
    // Takes 0.02 s, period 0.033 s: each run starts 0.053 s after the last began.
    ScheduledLoop loop{"Test",
                       {{nullptr, 0.1, nullptr, recorder.Step("parse", 0.033, 0.02)}, recorder.QuitAfter(100.4)}};
    RunLoop(loop, 100.0, time.Clock(), kProfilingOff);
    const std::vector<double> times = recorder.TimesOf("parse");
    // The starts fall at 100.1, 100.153, 100.206 and so on up to 100.365, six before the quit at
    // 100.4. Measured from the start of a run, the gap would be 0.033 instead.
    ASSERT_GE(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.053, 1e-4);
}

TEST_F(Scheduler, SleepsTheRestOfTheTickInsteadOfSpinning) {
    // A quitter with a long period, so that only the tick wakes the loop.
    auto quit = [this] {
        // Runs every half second, so the quit comes at about 103.5, between the ops run at 103 and
        // the one due at 104.
        if (time.now >= 103.5) QuitFlag = 1;
        return 0.5;
    };
    ScheduledLoop loop{"Test", {{nullptr, 0.0, nullptr, recorder.Step("ops", 1.0)}, {nullptr, 0.0, nullptr, quit}}};
    RunLoop(loop, 100.0, time.Clock(), kProfilingOff);
    EXPECT_EQ(recorder.TimesOf("ops").size(), 4u);  // at 100, 101, 102, 103
    ASSERT_FALSE(time.sleeps.empty());
    double slept = 0.0;
    for (double seconds : time.sleeps) {
        EXPECT_GT(seconds, 0.0);
        EXPECT_LE(seconds, LoopTick + 1e-9);
        slept += seconds;
    }
    // About 3.5 s pass in all, so nearly the whole time must have been slept.
    EXPECT_GT(slept, 3.4);  // the loop spent its time asleep
}

TEST_F(Scheduler, BusyLockSkipsTheStepUntilItIsFree) {
    std::mutex lock;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    // Another thread has to hold the mutex, because trying to lock a std::mutex that the calling
    // thread already owns is undefined behaviour.
    std::thread holder([&] {
        lock.lock();
        held = true;
        while (!release) pause();
        lock.unlock();
        // Cleared only after the unlock, so whoever sees held turn false knows that the mutex is
        // free.
        held = false;
    });
    while (!held) pause();
    double releasedAt = 0.0;
    auto releaser = [&] {
        // Acts once, as releasedAt is 0 only until then. The wait for the holder passes in real
        // time while the fake clock stands still, so releasedAt is the fake time at which the lock
        // came free.
        if (time.now >= 100.5 && releasedAt == 0.0) {
            release = true;
            while (held) pause();
            releasedAt = time.now;
        }
        if (time.now >= 101.0) QuitFlag = 1;
        return 0.01;
    };
    ScheduledLoop loop{"Test",
                       {{nullptr, 0.1, &lock, recorder.Step("locked", 5.0)}, {nullptr, 0.0, nullptr, releaser}}};
    RunLoop(loop, 100.0, time.Clock(), kProfilingOff);
    holder.join();
    const std::vector<double> times = recorder.TimesOf("locked");
    // The step is due from 100.1 but finds the lock taken until 100.5. After its one run the
    // period of 5 s reaches past the quit at 101.
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GT(times[0], releasedAt);
    EXPECT_LT(times[0], releasedAt + 2 * BusyRetry);  // retried soon, not a period later
}

TEST_F(Scheduler, SlowStepsWriteProfilingLinesWhileProfilingIsOn) {
    const Relaxed<uint8_t> profilingOn{1};
    ScheduledLoop loop{"Test",
                       {{"Slow:", 0.0, nullptr, recorder.Step("slow", 10.0, 0.0075)},
                        {"Quick:", 0.0, nullptr, recorder.Step("quick", 10.0, 0.003)},
                        recorder.QuitAfter(100.1)}};
    RunLoop(loop, 100.0, time.Clock(), profilingOn);
    const std::string profile = dir.ReadFile("profile.txt");
    EXPECT_NE(profile.find(":Slow: 7 \n"), std::string::npos) << profile;
    EXPECT_EQ(profile.find("Quick:"), std::string::npos) << profile;
    EXPECT_FALSE(ErrorLogContains(":Slow:"));
    EXPECT_TRUE(ErrorLogContains("info: Exiting Test \n"));
}

TEST_F(Scheduler, QuitEndsEveryLoopAndJoinsAfterRunningStepsFinish) {
    std::atomic<bool> saveFinished{false};
    const LoopClock realClock{
        [] {
            using Clock = std::chrono::steady_clock;
            return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        },
        [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }};
    auto idle = [] { return 0.005; };
    // A save that is running when the quit comes finishes before its thread exits.
    auto save = [&] {
        QuitFlag = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        saveFinished = true;
        return 300.0;
    };
    ThreadingSystem system{"Starting test threading system",
                           {"Main Thread", {{nullptr, 0.0, nullptr, idle}}},
                           {{"Thread 2/4", {{nullptr, 0.0, nullptr, idle}}},
                            {"Thread 3/4", {{nullptr, 0.0, nullptr, idle}}},
                            {"Thread 4/4", {{nullptr, 0.02, nullptr, save}}}}};
    EXPECT_EQ(RunThreadingSystem(system, realClock, kProfilingOff), 1);
    EXPECT_TRUE(saveFinished);
    const std::vector<std::string> lines = ErrorLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "info: Starting test threading system ");
    for (const char* name : {"Thread 2/4", "Thread 3/4", "Thread 4/4", "Main Thread"}) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "info: Exiting " + std::string(name) + " "), 1) << name;
    }
}

}  // namespace
