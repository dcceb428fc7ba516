// When the render step draws and how often it runs: frames only for a
// change, for a time the interface asked for, and a steady period however
// long a frame takes.
#include <gtest/gtest.h>

#include "player/player.h"
#include "render/frame.h"

namespace {

// The scheduler's view of the render step: each run costs cost seconds and
// the next starts after the delay it answers, plus the sleep's overshoot.
int RunsIn(double seconds, double start, double cost, double overshoot) {
    int runs = 0;
    for (double t = start; t < start + seconds; ++runs) {
        const double ended = t + cost;
        t = ended + NextRenderDelay(t, ended) + overshoot;
    }
    return runs;
}

TEST(FramePacing, RunsStartOnAGridOfTheDisplayRateWhateverAFrameCosts) {
    DisplayRate = 60;
    struct Case {
        double cost, overshoot;
        int runsLow, runsHigh;
    };
    // Cheap frames keep the display's rate; a frame dearer than the period
    // runs back to back, never with an extra wait.
    const Case cases[] = {
        {0.001, 0.0, 599, 601}, {0.012, 0.0002, 599, 601}, {0.016, 0.0003, 598, 601}, {0.025, 0.0, 399, 401}};
    double start = 1000.0;
    for (const Case& c : cases) {
        const int runs = RunsIn(10.0, start, c.cost, c.overshoot);
        EXPECT_GE(runs, c.runsLow) << "cost " << c.cost;
        EXPECT_LE(runs, c.runsHigh) << "cost " << c.cost;
        start += 1000.0;
    }
}

TEST(FramePacing, ALateRunStartsTheGridAfreshInsteadOfCatchingUp) {
    DisplayRate = 50;
    double t = 5000.0;
    for (int i = 0; i < 5; ++i) t += 0.001 + NextRenderDelay(t, t + 0.001);
    t += 0.5;  // the window was dragged, the machine busy
    EXPECT_NEAR(NextRenderDelay(t, t + 0.001), 0.019, 1e-9);
    EXPECT_NEAR(NextRenderDelay(t + 0.02, t + 0.021), 0.019, 1e-9);
}

TEST(FramePacing, AnUnknownRateMeansTheDefault) {
    DisplayRate = kUnknownDisplayRate;
    EXPECT_NEAR(RunsIn(10.0, 9000.0, 0.002, 0.0), 640, 1);
}

// Draws whatever is due, so that the next question starts from a frame.
void Settle(const Player& view, double now) { FrameDue(view, now); }

TEST(FrameDue, AnUnchangedPictureIsNotDrawnAgainHoweverLongItWaits) {
    Player view{};
    Settle(view, 1.0);
    EXPECT_FALSE(FrameDue(view, 2.0));
    EXPECT_FALSE(FrameDue(view, 3600.0));
}

TEST(FrameDue, AChangeARequestOrAnAskedTimeDrawsOneFrame) {
    Player view{};
    Settle(view, 1.0);
    view.yaw += 1.0f;
    EXPECT_TRUE(FrameDue(view, 1.1));
    EXPECT_FALSE(FrameDue(view, 1.2));
    RequestRedraw();
    EXPECT_TRUE(FrameDue(view, 1.3));
    EXPECT_FALSE(FrameDue(view, 1.4));
    // Asked while drawing: the earliest time counts, and only once.
    RedrawAt(2.5);
    RedrawAt(2.0);
    EXPECT_FALSE(FrameDue(view, 1.9));
    EXPECT_TRUE(FrameDue(view, 2.0));
    EXPECT_FALSE(FrameDue(view, 2.6));
}

}  // namespace
