// How much a player may ask of the server per second: edits (a box counts
// its cells, a paste its blocks, each mirror plane doubles them), chat lines
// and uploads. Each is a bucket that fills at its rate up to its burst; a
// request is taken while the bucket holds its cost or is full, so a box
// larger than the burst is still taken once the player has waited for it.
// What is not taken is answered with a message: the player stays.
#pragma once

#include "building/edit_request.h"

struct RateLimit {
    double perSecond;
    double burst;
    const char* refusal;  // the message a refused request is answered with
};

constexpr RateLimit kEditRate{5000, 50000, "Too many edits at once: wait a moment"};
constexpr RateLimit kChatRate{1, 8, "Too many chat lines: wait a moment"};
constexpr RateLimit kUploadRate{0.1, 3, "Too many uploads: wait a minute"};

struct RateBucket {
    double level = 0;
    double at = 0;
    bool started = false;  // a new bucket starts full
};

// Whether a request of cost is taken at now (seconds); a taken one is drawn
// from the bucket.
bool TakeFromBucket(RateBucket& bucket, const RateLimit& limit, double cost, double now);
// The cells a request may change, counted for the edit rate.
double EditCost(const EditRequest& request);
