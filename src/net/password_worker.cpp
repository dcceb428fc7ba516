#include "net/password_worker.h"

#include "net/passwords.h"

namespace {

PasswordResult Run(PasswordJob& job) {
    PasswordResult result{job.ticket, false, {}};
    if (job.task == PasswordTask::Hash) {
        result.hash = HashPassword(job.password);
        result.done = !result.hash.empty();
    } else {
        result.done = PasswordMatches(job.hash, job.password);
    }
    WipeText(job.password);
    return result;
}

void Work(PasswordWorker* worker) {
    std::unique_lock<std::mutex> hold(worker->lock);
    for (;;) {
        worker->wake.wait(hold, [worker] { return worker->stopping || !worker->jobs.empty(); });
        if (worker->stopping) return;
        PasswordJob job = std::move(worker->jobs.front());
        worker->jobs.pop_front();
        hold.unlock();
        PasswordResult result = Run(job);
        hold.lock();
        if (worker->stopping) return;  // the job's asker is gone
        worker->results.push_back(std::move(result));
    }
}

}  // namespace

PasswordWorker::~PasswordWorker() { StopPasswordWorker(*this); }

uint64_t QueuePasswordJob(PasswordWorker& worker, PasswordTask task, const std::string& password,
                          const std::string& hash) {
    std::lock_guard<std::mutex> hold(worker.lock);
    if (!worker.thread.joinable()) {
        worker.stopping = false;
        worker.thread = std::thread(Work, &worker);
    }
    const uint64_t ticket = worker.nextTicket++;
    worker.jobs.push_back(PasswordJob{ticket, task, SecretCopy(password), hash});
    worker.wake.notify_one();
    return ticket;
}

std::vector<PasswordResult> TakePasswordResults(PasswordWorker& worker) {
    std::lock_guard<std::mutex> hold(worker.lock);
    std::vector<PasswordResult> results = std::move(worker.results);
    worker.results.clear();
    return results;
}

void StopPasswordWorker(PasswordWorker& worker) {
    {
        std::lock_guard<std::mutex> hold(worker.lock);
        worker.stopping = true;
        for (PasswordJob& job : worker.jobs) WipeText(job.password);
        worker.jobs.clear();
        worker.results.clear();
        worker.wake.notify_one();
    }
    if (worker.thread.joinable()) worker.thread.join();
}
