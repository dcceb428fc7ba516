#include "voxel/cache_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/platform.h"
#include "voxel/block_cache.h"
#include "world/graphic_block.h"

namespace {

using Clock = std::chrono::steady_clock;

// One round of jobs as every builder sees it.
struct Round {
    const std::vector<CacheJob>* jobs = nullptr;
    Ship* ship = nullptr;
    const Player* snapshot = nullptr;
    int minimum = 0;
    Clock::time_point deadline;
    std::atomic<int> next{0};
    std::atomic<int> built{0};
};

struct Pool {
    std::mutex mutex;
    std::condition_variable wake, done;
    Round round;
    uint64_t generation = 0;  // rounds handed out
    int busy = 0;             // workers still in this round
    std::vector<std::thread> workers;
};

Pool& ThePool();

// Takes jobs until none is left or the time is up (after the minimum).
void Work(Round& round) {
    for (;;) {
        const int i = round.next.fetch_add(1);
        if (i >= static_cast<int>(round.jobs->size())) return;
        // The index is claimed before the clock is read. With a minimum of 4 and no time left,
        // jobs 0 to 3 are still built and a thread that draws 4 leaves. Near the deadline a later
        // job may be built while an earlier one is dropped.
        if (i >= round.minimum && Clock::now() >= round.deadline) return;
        const CacheJob& job = (*round.jobs)[i];
        GraphicBlock& graphic = *job.graphic;
        BuildBlockCache(*job.block, *round.ship, graphic.PosX, graphic.PosY, graphic.PosZ, *round.snapshot, graphic,
                        nullptr);
        round.built.fetch_add(1);
    }
}

void WorkerLoop(Pool& pool) {
    uint64_t seen = 0;
    for (;;) {
        std::unique_lock<std::mutex> hold(pool.mutex);
        // Comparing generations lets a worker that was not yet asleep at the notify still join the
        // round, and join it once.
        pool.wake.wait(hold, [&] { return pool.generation != seen; });
        seen = pool.generation;
        hold.unlock();
        Work(pool.round);
        hold.lock();
        if (--pool.busy == 0) pool.done.notify_one();
    }
}

Pool& ThePool() {
    // Made on first use and kept for the run; the threads are detached, as
    // they only ever sleep or build while a pass waits for them.
    static Pool* pool = [] {
        auto* made = new Pool;
        const int cores = static_cast<int>(PlatformProcessorCount());
        const int workers = std::clamp(cores - 1, 1, 15);
        for (int w = 0; w < workers; ++w) {
            made->workers.emplace_back(WorkerLoop, std::ref(*made));
            made->workers.back().detach();
        }
        return made;
    }();
    return *pool;
}

}  // namespace

int CacheBuilderCount() { return static_cast<int>(ThePool().workers.size()) + 1; }

int BuildCaches(const std::vector<CacheJob>& jobs, Ship& ship, const Player& snapshot, int minimum, double seconds) {
    if (jobs.empty()) return 0;
    Pool& pool = ThePool();
    Round& round = pool.round;
    {
        std::lock_guard<std::mutex> hold(pool.mutex);
        round.jobs = &jobs;
        round.ship = &ship;
        round.snapshot = &snapshot;
        round.minimum = minimum;
        round.deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        round.next = 0;
        round.built = 0;
        pool.busy = static_cast<int>(pool.workers.size());
        ++pool.generation;
    }
    pool.wake.notify_all();
    Work(round);
    std::unique_lock<std::mutex> hold(pool.mutex);
    // Workers that got no job are awaited too: the round points at the caller's jobs and snapshot,
    // and may be refilled only when nobody is in Work.
    pool.done.wait(hold, [&] { return pool.busy == 0; });
    return round.built;
}
