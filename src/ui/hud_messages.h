// The HUD's message lines: chat, join and leave lines and how a join went,
// the newest first, each with the time it came. In play a line shows for
// kHudMessageSeconds; the open text entry shows them all.
#pragma once

#include <string>

constexpr int kHudMessageLines = 10;
constexpr double kHudMessageSeconds = 10.0;

struct HudMessages {
    std::string lines[kHudMessageLines];  // the newest first
    double at[kHudMessageLines];          // PlatformSeconds when each came; 0 for none
};

extern HudMessages Messages;

// Every line empty.
void ResetHudMessages();
// Puts a line at the top (the oldest goes) and asks for the frame that shows it.
void AddHudMessage(const std::string& text, double now);
// How many of the newest lines show at now: every line while the text entry
// is open, otherwise those younger than kHudMessageSeconds.
int ShownHudMessages(double now, bool entryOpen);
