// The threading systems: a main loop and worker loops, each polling its steps
// by time. A step runs when its next time has passed; a step guarded by a lock
// skips its turn when the lock is busy, so a slow step never blocks drawing.
// Loops end at their next turn once QuitFlag is set.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "core/relaxed.h"

// Where a loop gets its time and how it waits. The game passes the real
// clock; tests pass a fake one, so the schedule runs without sleeping.
struct LoopClock {
    std::function<double()> now;        // seconds
    std::function<void(double)> sleep;  // pause for this many seconds
};

// One periodic step of a loop.
struct ScheduledStep {
    const char* label;  // profiling label ("Parse:"); nullptr: the step profiles itself
    double firstRun;    // seconds after the threading system starts
    std::mutex* lock;   // try-locked around the body; nullptr: none
    // Runs the step and answers the seconds until its next run, counted from
    // the end of this run, so a late step is not caught up.
    std::function<double()> body;
};

struct ScheduledLoop {
    const char* name;                  // "Main Thread", "Thread 2/4", ...
    std::vector<ScheduledStep> steps;  // polled in this order
};

struct ThreadingSystem {
    const char* startLine;               // info line written first
    ScheduledLoop main;                  // runs on the calling thread
    std::vector<ScheduledLoop> workers;  // started, and later joined, in this order
};

// Each loop paces itself in ticks of this length: after an iteration it
// sleeps until the tick's end or the next step's time, whichever is first.
constexpr double LoopTick = 0.01;

// A step that found its lock busy is tried again after this pause.
constexpr double BusyRetry = 0.001;

// A step slower than this logs a profiling line while profiling is on.
constexpr double SlowStepSeconds = 0.004;

// The game's profiling switch (F2): its threading systems pass it to the
// loops below, whose steps then log their slow runs.
extern Relaxed<uint8_t> StepProfiling;

// Polls the loop's steps until QuitFlag is set, then writes the info line
// "Exiting " followed by the loop's name (a normal end, no warning). start is the threading system's
// start time, from which the first runs count.
void RunLoop(const ScheduledLoop& loop, double start, const LoopClock& clock, const Relaxed<uint8_t>& profiling);

// Writes the start line, starts the workers, runs the main loop and, after
// QuitFlag, joins the workers in start order. Answers 1, or 0 when a worker
// could not be started (it then logs an error and sets QuitFlag).
int RunThreadingSystem(const ThreadingSystem& system, const LoopClock& clock, const Relaxed<uint8_t>& profiling);

// Logs ":label ms" when a run from started to ended was slow and profiling is on.
void ProfileStep(const char* label, double started, double ended, const Relaxed<uint8_t>& profiling);
