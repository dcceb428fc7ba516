#include "net/reconnect.h"

#include <algorithm>
#include <cmath>

double RetryDelay(int failure, double unit) {
    const double doubled = kFirstRetrySeconds * std::exp2(std::clamp(failure, 0, 8));
    const double wait = std::min(doubled, kLongestRetrySeconds);
    return wait * (1.0 - kRetryJitter * std::clamp(unit, 0.0, 1.0));
}

void PlanRetry(ReconnectPlan& plan, double now, double unit) {
    plan.nextAt = now + RetryDelay(plan.failures, unit);
    ++plan.failures;
}

std::string RetryText(const std::string& where, const ReconnectPlan& plan, double now) {
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, plan.nextAt - now)));
    if (seconds == 0) return "Lost the server " + where + ", trying again now";
    return "Lost the server " + where + ", retrying in " + std::to_string(seconds) + " s";
}
