#include "game/game_steps.h"

#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/free_voxels.h"
#include "core/locks.h"
#include "defs/options.h"
#include "render/frame.h"
#include "support/temp_dir.h"
#include "world/ship_list.h"

namespace {

using StepBody = double (*)();

// Where a step of a threading system runs.
struct Placement {
    int count = 0;  // how often the system lists it
    std::mutex* lock = nullptr;
    bool onMain = false;  // polled by the main thread
};

std::map<StepBody, Placement> PlaceSteps(const ThreadingSystem& system) {
    std::map<StepBody, Placement> placed;
    auto add = [&placed](const ScheduledLoop& loop, bool onMain) {
        for (const ScheduledStep& step : loop.steps) {
            const StepBody* body = step.body.target<StepBody>();
            EXPECT_NE(body, nullptr) << loop.name;
            if (body == nullptr) continue;
            Placement& p = placed[*body];
            ++p.count;
            p.lock = step.lock;
            p.onMain = onMain;
        }
    };
    add(system.main, true);
    for (const ScheduledLoop& worker : system.workers) add(worker, false);
    return placed;
}

// Both systems run every step exactly once, each under the lock that guards
// what it changes, and the GL work (drawing and upload) on the main thread,
// which owns the context, as is the network step, which edits the ships as
// the player's building does. They differ only in how many workers share the rest.
TEST(GameSteps, BothSystemsRunEveryStepOnceUnderItsLock) {
    const struct {
        StepBody body;
        std::mutex* lock;
        bool mainOnly;
    } expected[] = {
        {Render, nullptr, true},        {GpuLink, &GpuLinkLock, true},  {Parse, &WorldLock, false},
        {OPS, &WorldLock, false},       {Movement, &MotionLock, false}, {MoveBackend, &MotionLock, false},
        {SoundUpdates, nullptr, false}, {Misc, nullptr, false},         {Save, nullptr, false},
        {NextSong, nullptr, false},     {Network, nullptr, true},
    };
    const struct {
        ThreadingSystem system;
        size_t workers;
    } systems[] = {{QuadCoreSystem(), 3}, {DualCoreSystem(), 1}};
    for (const auto& s : systems) {
        SCOPED_TRACE(s.system.startLine);
        EXPECT_EQ(s.system.workers.size(), s.workers);
        const std::map<StepBody, Placement> placed = PlaceSteps(s.system);
        EXPECT_EQ(placed.size(), std::size(expected));
        for (const auto& e : expected) {
            const auto found = placed.find(e.body);
            ASSERT_NE(found, placed.end());
            EXPECT_EQ(found->second.count, 1);
            EXPECT_EQ(found->second.lock, e.lock);
            if (e.mainOnly) {
                EXPECT_TRUE(found->second.onMain);
            }
        }
    }
}

// The ship save waits five minutes; the other steps start within a second.
TEST(GameSteps, OnlyTheSaveWaitsMinutesForItsFirstRun) {
    for (const ThreadingSystem& system : {QuadCoreSystem(), DualCoreSystem()}) {
        std::vector<const ScheduledLoop*> loops{&system.main};
        for (const ScheduledLoop& worker : system.workers) loops.push_back(&worker);
        for (const ScheduledLoop* loop : loops) {
            for (const ScheduledStep& step : loop->steps) {
                const StepBody* body = step.body.target<StepBody>();
                if (body != nullptr && *body == Save) {
                    EXPECT_EQ(step.firstRun, 300.0) << loop->name;
                } else {
                    EXPECT_LE(step.firstRun, 0.5) << loop->name;
                }
            }
        }
    }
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

// A placement holds WorldLock while it grows the tree: the motion steps must
// not read the tree meanwhile, and must come back soon rather than skip a tick.
TEST(GameSteps, MotionStepsWaitWhileTheWorldIsBusy) {
    ASSERT_TRUE(StartShipList());
    WorldShips.Ships[0].Velocity[0] = 5;
    const int64_t x0 = WorldShips.Ships[0].SolarLoc[0];
    std::mutex held;
    held.lock();
    std::thread placer([&] {
        std::lock_guard<std::mutex> world(WorldLock);
        std::lock_guard<std::mutex> wait(held);
    });
    while (WorldLock.try_lock()) WorldLock.unlock();  // until the placer holds it
    EXPECT_DOUBLE_EQ(MoveBackend(), BusyRetry);
    EXPECT_DOUBLE_EQ(Movement(), BusyRetry);
    EXPECT_EQ(WorldShips.Ships[0].SolarLoc[0], x0);
    held.unlock();
    placer.join();
    EXPECT_DOUBLE_EQ(MoveBackend(), 0.033);
    EXPECT_EQ(WorldShips.Ships[0].SolarLoc[0], x0 - 5);
}

}  // namespace
