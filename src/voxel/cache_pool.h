// The cache rebuilds of one pass, shared among worker threads: one per core
// besides the pass's own thread (at least one, at most 15). The jobs are
// taken nearest first; a pass builds at least its minimum and then goes on
// while its time budget lasts, so a large ship gets its detail in a second
// or two instead of a fixed count per pass. Between passes the workers
// sleep. Callers hold WorldLock.
#pragma once

#include <cstdint>
#include <vector>

struct Block;
struct GraphicBlock;
struct Player;
struct Ship;

struct CacheJob {
    const Block* block;
    GraphicBlock* graphic;
};

// Builds jobs in order, on the pool and the calling thread, until all are
// built or, once minimum are, seconds have passed; answers how many were
// built. A job left out stays due and is built by a later pass.
int BuildCaches(const std::vector<CacheJob>& jobs, Ship& ship, const Player& snapshot, int minimum, double seconds);

// Threads that build, the calling one included.
int CacheBuilderCount();
