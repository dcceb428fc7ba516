// Argon2id on a thread of its own: hashing a claimed name's password or
// checking a join's against its hash takes ~40 ms, which the server's loop
// must not spend while others play. The loop queues a job, keeps serving,
// and takes the result back on its own thread; the worker touches nothing
// but its queue. A password copy is wiped once its job is done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class PasswordTask { Hash, Check };

struct PasswordJob {
    uint64_t ticket = 0;
    PasswordTask task = PasswordTask::Hash;
    std::string password;  // wiped after use
    std::string hash;      // to check against
};

struct PasswordResult {
    uint64_t ticket = 0;
    bool done = false;  // Hash: a hash was made; Check: the password matches
    std::string hash;   // Hash: the new hash
};

struct PasswordWorker {
    std::thread thread;  // started with the first job
    std::mutex lock;     // guards the fields below
    std::condition_variable wake;
    std::deque<PasswordJob> jobs;
    std::vector<PasswordResult> results;
    bool stopping = false;
    uint64_t nextTicket = 1;
    PasswordWorker() = default;
    PasswordWorker(const PasswordWorker&) = delete;
    PasswordWorker& operator=(const PasswordWorker&) = delete;
    ~PasswordWorker();
};

// Queues a job with copies of the password and hash; answers its ticket.
uint64_t QueuePasswordJob(PasswordWorker& worker, PasswordTask task, const std::string& password,
                          const std::string& hash);
// The results finished since the last call, oldest first.
std::vector<PasswordResult> TakePasswordResults(PasswordWorker& worker);
// Wipes and drops the queued jobs, lets the one running finish and ends the
// thread; results not taken are dropped.
void StopPasswordWorker(PasswordWorker& worker);
