#include "net/password_worker.h"

#include <gtest/gtest.h>

#include <map>

#include "core/platform.h"
#include "net/passwords.h"

namespace {

// Takes results until every ticket has one (30 s at most).
std::map<uint64_t, PasswordResult> Results(PasswordWorker& worker, size_t count) {
    std::map<uint64_t, PasswordResult> byTicket;
    for (int turn = 0; turn < 3000 && byTicket.size() < count; ++turn) {
        for (PasswordResult& r : TakePasswordResults(worker)) byTicket[r.ticket] = std::move(r);
        PlatformSleepSeconds(0.01);
    }
    return byTicket;
}

TEST(PasswordWorker, EachJobsResultComesBackUnderItsTicket) {
    const std::string hash = HashPassword("right word");
    ASSERT_FALSE(hash.empty());
    PasswordWorker worker;
    const uint64_t made = QueuePasswordJob(worker, PasswordTask::Hash, "new word", "");
    const uint64_t right = QueuePasswordJob(worker, PasswordTask::Check, "right word", hash);
    const uint64_t wrong = QueuePasswordJob(worker, PasswordTask::Check, "wrong word", hash);
    const uint64_t damaged = QueuePasswordJob(worker, PasswordTask::Check, "right word", "$argon2id$broken");
    auto results = Results(worker, 4);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[made].done);
    EXPECT_TRUE(PasswordMatches(results[made].hash, "new word"));
    EXPECT_TRUE(results[right].done);
    EXPECT_FALSE(results[wrong].done);
    EXPECT_FALSE(results[damaged].done);
    EXPECT_TRUE(TakePasswordResults(worker).empty());
}

TEST(PasswordWorker, StoppingWithJobsQueuedEndsAndAWorkerStartsAgain) {
    PasswordWorker worker;
    for (int i = 0; i < 20; ++i) QueuePasswordJob(worker, PasswordTask::Hash, "word " + std::to_string(i), "");
    StopPasswordWorker(worker);
    EXPECT_FALSE(worker.thread.joinable());
    EXPECT_TRUE(TakePasswordResults(worker).empty());
    const uint64_t again = QueuePasswordJob(worker, PasswordTask::Hash, "later", "");
    EXPECT_EQ(Results(worker, 1).count(again), 1u);
}

}  // namespace
