// When a client that lost its server tries again: after 1, 2, 4 and 8 s,
// then every 15 s for as long as the player stays, each wait up to a tenth
// shorter at random, so that the players of a restarted server do not all
// knock in the same instant.
#pragma once

#include <string>

constexpr double kFirstRetrySeconds = 1.0;
constexpr double kLongestRetrySeconds = 15.0;
constexpr double kRetryJitter = 0.1;  // the share a wait may be cut by

struct ReconnectPlan {
    int failures = 0;   // tries since the link went, the loss included
    double nextAt = 0;  // when the next try starts, in link seconds
};

// The wait after the failure numbered failure (0: the loss itself); unit,
// from 0 to 1, picks the jitter.
double RetryDelay(int failure, double unit);
// Plans the next try after a failure at now.
void PlanRetry(ReconnectPlan& plan, double now, double unit);
// What the player is told while the client waits: "Lost the server
// HOST:PORT, retrying in N s".
std::string RetryText(const std::string& where, const ReconnectPlan& plan, double now);
