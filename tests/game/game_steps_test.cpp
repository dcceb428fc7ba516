#include "game/game_steps.h"

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/free_voxels.h"
#include "core/locks.h"
#include "defs/options.h"
#include "render/frame.h"
#include "support/temp_dir.h"
#include "world/ship_list.h"

namespace {

struct Row {
    const char* label;  // nullptr where the step is not profiled by the loop
    double firstRun;
    std::mutex* lock;
};

void ExpectLoop(const ScheduledLoop& loop, const char* name, const std::vector<Row>& rows) {
    EXPECT_STREQ(loop.name, name);
    ASSERT_EQ(loop.steps.size(), rows.size()) << name;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScheduledStep& step = loop.steps[i];
        EXPECT_EQ(step.label ? std::string(step.label) : "", rows[i].label ? rows[i].label : "") << name << " " << i;
        EXPECT_DOUBLE_EQ(step.firstRun, rows[i].firstRun) << name << " " << i;
        EXPECT_EQ(step.lock, rows[i].lock) << name << " " << i;
    }
}

TEST(GameSteps, QuadCoreTables) {
    const ThreadingSystem system = QuadCoreSystem();
    EXPECT_STREQ(system.startLine, "Starting quad core threading system");
    ExpectLoop(system.main, "Main Thread", {{"GpuLink:", 0.0, &GpuLinkLock}, {nullptr, 0.01, nullptr}});
    ASSERT_EQ(system.workers.size(), 3u);
    ExpectLoop(system.workers[0], "Thread 2/4", {{"Parse:", 0.1, &WorldLock}});
    ExpectLoop(system.workers[1], "Thread 3/4",
               {{nullptr, 0.0, nullptr}, {"SoundUpdates:", 0.1, nullptr}, {"Misc:", 0.05, nullptr},
                {"OPS:", 0.5, &WorldLock}});
    ExpectLoop(system.workers[2], "Thread 4/4",
               {{"Movement:", 0.15, &MotionLock}, {"MoveBackend:", 0.3, &MotionLock}, {"Save:", 300.0, nullptr}});
}

TEST(GameSteps, DualCoreTables) {
    const ThreadingSystem system = DualCoreSystem();
    EXPECT_STREQ(system.startLine, "Starting dual core threading system");
    ExpectLoop(system.main, "Main Thread",
               {{"Movement:", 0.15, &MotionLock}, {nullptr, 0.0, nullptr}, {"SoundUpdates:", 0.1, nullptr},
                {"Misc:", 0.05, nullptr}, {"OPS:", 0.4, &WorldLock}, {"MoveBackend:", 0.3, &MotionLock},
                {"GpuLink:", 0.0, &GpuLinkLock}, {nullptr, 0.01, nullptr}});
    ASSERT_EQ(system.workers.size(), 1u);
    ExpectLoop(system.workers[0], "Thread 2/2", {{"Parse:", 0.1, &WorldLock}, {"Save:", 300.0, nullptr}});
}

TEST(GameSteps, OpsAgesLooseVoxelsAndPublishesTheFrameCount) {
    TempDir dir;
    InitFreeVoxels();
    AppendFreeVoxel(FreeVoxel{0, 0, 0, 0, 0, 0, 1, 2, 3, 5});
    FrameCounter = 42;
    EXPECT_DOUBLE_EQ(OPS(), 1.0);
    EXPECT_EQ(FramesPerSecond, 42);
    EXPECT_EQ(FrameCounter, 0);
    EXPECT_EQ(FreeVoxels.voxels[0].life, 4);
}

TEST(GameSteps, MoveBackendMovesEveryShipAgainstItsVelocity) {
    ASSERT_TRUE(StartShipList());
    ASSERT_EQ(AddShip(), 1);
    WorldShips.Ships[0].Velocity[0] = 5;
    WorldShips.Ships[1].Velocity[2] = -7;
    const int64_t x0 = WorldShips.Ships[0].SolarLoc[0];
    const int64_t z1 = WorldShips.Ships[1].SolarLoc[2];
    EXPECT_DOUBLE_EQ(MoveBackend(), 0.033);
    MoveBackend();
    EXPECT_EQ(WorldShips.Ships[0].SolarLoc[0], x0 - 10);
    EXPECT_EQ(WorldShips.Ships[1].SolarLoc[2], z1 + 14);
}

}  // namespace
