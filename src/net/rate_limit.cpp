#include "net/rate_limit.h"

#include <algorithm>
#include <cstdlib>

bool TakeFromBucket(RateBucket& bucket, const RateLimit& limit, double cost, double now) {
    if (!bucket.started) {
        bucket = RateBucket{limit.burst, now, true};
    } else if (now > bucket.at) {
        bucket.level = std::min(limit.burst, bucket.level + (now - bucket.at) * limit.perSecond);
        bucket.at = now;
    }
    if (bucket.level < std::min(cost, limit.burst)) return false;
    bucket.level -= cost;
    return true;
}

namespace {

// Cells along one side of a box from a to b, both included.
double Side(int a, int b) { return std::abs(static_cast<double>(a) - b) + 1; }

}  // namespace

double EditCost(const EditRequest& request) {
    double cells = 1;
    if (request.kind == EditKind::FillBox || request.kind == EditKind::ClearBox) {
        cells = Side(request.target.x, request.aimed.x) * Side(request.target.y, request.aimed.y) *
                Side(request.target.z, request.aimed.z);
    } else if (request.kind == EditKind::Paste) {
        cells = std::max<double>(1, static_cast<double>(request.clip.blocks.size()));
    }
    for (const bool on : request.planes.on) cells *= on ? 2 : 1;
    return cells;
}
