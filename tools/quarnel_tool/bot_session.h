// The bot's building once it joined, as load and fault runs need it: edits
// one after another or at a steady rate for a while, in a column of its own
// (slot K of N, so that many bots build side by side) or as a random mix of
// places and removals in a small box every such bot shares, the player
// walking round its column meanwhile so positions go out as a player's do.
// A log file gets one line per edit sent ("sent T X Y Z"), per edit the
// server acknowledged ("ack T X Y Z"), and per block of the next slot's column
// seen arriving ("seen T X Y Z"), with "joined T" first and "received T
// BYTES" (what came from the server since the join) last; T is the system's
// monotonic clock in seconds, so the lines of bots on one machine match.
#pragma once

#include <cstdint>
#include <string>

struct BotPlan {
    long edits = -1;      // stop after this many; -1: no count
    double rate = 0;      // edits a second; 0: one after another without a pause
    double seconds = 0;   // stop editing after this long; 0: no limit
    int slot = -1;        // the bot's column; -1: the one above the ship's topmost block
    int slots = 0;        // columns in use, so the next one can be watched
    bool mix = false;     // random places and removals in the shared box
    uint32_t seed = 1;    // of the mix
    std::string logPath;  // empty: no log
    double linger = 0;    // seconds to stay joined after the last answer
};

// The columns' and the box's bounds.
constexpr int kMaxBotSlots = 1024;
constexpr int kMixBoxSide = 4;

// Builds as planned on the joined server's first ship and waits for the
// answers; false when the link ended, the answers did not all come, or the
// plan cannot fit the ship's span.
bool RunBotPlan(const BotPlan& plan);
