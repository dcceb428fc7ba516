// The HUD's message lines: which of them show when.
#include "ui/hud_messages.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The message lines: the newest at the top, each gone from play 10 s after
// it came, every one of them while the text entry is open.
TEST(HudMessages, EachLineShowsTenSecondsAndTheOpenEntryShowsThemAll) {
    ResetHudMessages();
    EXPECT_EQ(ShownHudMessages(100.0, false), 0);
    AddHudMessage("Ada: first", 100.0);
    AddHudMessage("Bob: second", 105.0);
    EXPECT_EQ(Messages.lines[0], "Bob: second");
    EXPECT_EQ(Messages.lines[1], "Ada: first");
    const struct {
        double now;
        bool open;
        int shown;
    } cases[] = {{100.0, false, 2},
                 {109.9, false, 2},
                 {110.0, false, 1},
                 {114.9, false, 1},
                 {115.0, false, 0},
                 {500.0, false, 0},
                 {500.0, true, kHudMessageLines}};
    for (const auto& c : cases) EXPECT_EQ(ShownHudMessages(c.now, c.open), c.shown) << c.now << " " << c.open;
    for (int i = 0; i < kHudMessageLines + 3; ++i) AddHudMessage("line " + std::to_string(i), 600.0);
    EXPECT_EQ(Messages.lines[0], "line 12");
    EXPECT_EQ(Messages.lines[kHudMessageLines - 1], "line 3");
    EXPECT_EQ(ShownHudMessages(605.0, false), kHudMessageLines);
}

}  // namespace
