#include "voxel/detail_control.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "defs/options.h"

namespace {

// At 30 frames a second the period is 33 ms; clearly faster is below 23.3 ms.
constexpr double kSlow = 0.050;
constexpr double kFast = 0.010;

// Runs of equal frame costs: seconds, frames.
using Runs = std::vector<std::pair<double, int>>;

struct Outcome {
    int level;
    int changes;
};

// Feeds the runs to a control at a start level; every change must come at
// the end of a judgement and move one level.
Outcome Feed(int startLevel, int minFrameRate, const Runs& runs) {
    DetailControl control;
    control.level = startLevel;
    int changes = 0, frames = 0;
    for (const auto& [seconds, count] : runs) {
        for (int i = 0; i < count; ++i) {
            const int before = control.level;
            ++frames;
            if (!NoteFrameCost(control, seconds, minFrameRate)) {
                EXPECT_EQ(control.level, before);
                continue;
            }
            ++changes;
            if (minFrameRate > 0) {
                EXPECT_EQ(frames % kDetailWindow, 0) << "frame " << frames;
                EXPECT_EQ(std::abs(control.level - before), 1);
            }
        }
    }
    return Outcome{control.level, changes};
}

TEST(DetailControl, FrameCostSequences) {
    const struct {
        const char* name;
        int startLevel;
        int minFrameRate;
        Runs runs;
        Outcome expected;
    } cases[] = {
        {"slow frames lower one level a judgement", 0, 30, {{kSlow, 3 * kDetailWindow}}, {3, 3}},
        {"slow frames stop at the floor", 0, 30, {{kSlow, 20 * kDetailWindow}}, {kDetailFloorLevel, 8}},
        {"fast frames raise back to the whole budget", kDetailFloorLevel, 30, {{kFast, 20 * kDetailWindow}}, {0, 8}},
        {"fast frames at the whole budget change nothing", 0, 30, {{kFast, 10 * kDetailWindow}}, {0, 0}},
        {"frames within the band change nothing", 4, 30, {{0.025, 10 * kDetailWindow}}, {4, 0}},
        {"the band's edges change nothing", 4, 30, {{0.0333, 5 * kDetailWindow}, {0.0234, 5 * kDetailWindow}}, {4, 0}},
        // Fast raises to 1, slow undoes it (the next raise waits for two fast
        // judgements in a row), then fast, within the band, fast: no two in a row.
        {"a judgement within the band breaks a run of fast ones",
         2,
         30,
         {{kFast, kDetailWindow},
          {kSlow, kDetailWindow},
          {kFast, kDetailWindow},
          {0.025, kDetailWindow},
          {kFast, kDetailWindow}},
         {2, 2}},
        {"a window short of a judgement changes nothing", 4, 30, {{1.0, kDetailWindow - 1}}, {4, 0}},
        {"fast frames short of a judgement change nothing", 4, 30, {{kFast, kDetailWindow - 1}}, {4, 0}},
        {"a few stalls in a window do not lower", 0, 30, {{0.020, 9}, {1.0, 7}}, {0, 0}},
        {"mostly slow frames lower", 0, 30, {{0.020, 7}, {kSlow, 9}}, {1, 1}},
        {"a higher target lowers sooner", 0, 60, {{0.025, kDetailWindow}}, {1, 1}},
        {"off goes back to the whole budget at once", 5, 0, {{kSlow, 1}}, {0, 1}},
        {"off never lowers", 0, 0, {{1.0, 10 * kDetailWindow}}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome got = Feed(c.startLevel, c.minFrameRate, c.runs);
        EXPECT_EQ(got.level, c.expected.level);
        EXPECT_EQ(got.changes, c.expected.changes);
    }
}

// A scene where one level is too slow and the next too fast: every raise
// is undone by the next judgement, and each time the next raise waits
// twice as long, up to 64 judgements, so the level settles instead of
// going back and forth.
TEST(DetailControl, ARaiseThatIsUndoneAtOnceWaitsLongerEachTime) {
    DetailControl control;
    std::vector<int> changedAt;  // judgements
    for (int frame = 1; frame <= 400 * kDetailWindow; ++frame) {
        const double cost = control.level <= 3 ? kSlow : kFast;
        if (NoteFrameCost(control, cost, 30)) changedAt.push_back(frame / kDetailWindow);
    }
    const std::vector<int> expected = {1,  2,  3,  4,   5,   6,   8,   9,   13,  14,  22,  23,  39,
                                       40, 72, 73, 137, 138, 202, 203, 267, 268, 332, 333, 397, 398};
    EXPECT_EQ(changedAt, expected);
    EXPECT_EQ(control.level, 4);
}

// A raise that holds lets the next one come after a single fast judgement.
TEST(DetailControl, ARaiseThatHoldsForgetsTheWait) {
    DetailControl control;
    control.level = 2;
    control.raiseWait = 8;
    for (int i = 0; i < 8 * kDetailWindow; ++i) NoteFrameCost(control, kFast, 30);
    EXPECT_EQ(control.level, 1);
    for (int i = 0; i < kDetailWindow; ++i) NoteFrameCost(control, 0.025, 30);
    for (int i = 0; i < kDetailWindow; ++i) NoteFrameCost(control, kFast, 30);
    EXPECT_EQ(control.level, 0);
}

TEST(DetailControl, ScaleRunsFromTheWholeBudgetToASixteenth) {
    DetailControl control;
    EXPECT_EQ(DetailScaleOf(control), 1.0f);
    control.level = 2;
    EXPECT_EQ(DetailScaleOf(control), 0.5f);
    control.level = kDetailFloorLevel;
    EXPECT_EQ(DetailScaleOf(control), 1.0f / 16);
}

TEST(DetailControl, TheRenderStepsCallPublishesAChangedScale) {
    ResetDetailControl();
    GameOptions = Options{};
    for (int i = 0; i < kDetailWindow - 1; ++i) NoteDrawnFrame(kSlow);
    EXPECT_EQ(DetailScale, 1.0f);
    NoteDrawnFrame(kSlow);
    EXPECT_EQ(FrameDetail.level, 1);
    EXPECT_EQ(DetailScale, DetailScaleOf(FrameDetail));
    // A ship loading: the builders share the processors, nothing is noted.
    BulkCacheBuilding = 1;
    for (int i = 0; i < 4 * kDetailWindow; ++i) NoteDrawnFrame(kSlow);
    EXPECT_EQ(FrameDetail.level, 1);
    BulkCacheBuilding = 0;
    GameOptions.minFrameRate = 0;
    NoteDrawnFrame(kSlow);
    EXPECT_EQ(DetailScale, 1.0f);
    ResetDetailControl();
}

}  // namespace
