#include "building/edit_history.h"

#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "building/box_tool.h"
#include "building/tool_fixture.h"
#include "core/locks.h"
#include "defs/options.h"
#include "player/player.h"
#include "support/log_capture.h"
#include "voxel/block_cache.h"
#include "world/lighting.h"

namespace {

// Codes that exercise every kind of rule: a plain cube, two connected
// families, plating, a random look, a door, a slab; then a 2 x 2 x 2 box
// and a lamp, which give light. A block keeps at most 12 lights, and which
// 12 depends on the order they were cast in, which no history can promise to
// keep: boxes leave the lights out and the session keeps below 12 of them.
constexpr uint16_t kCodes[] = {2, 20, 40, 510, 320, 700, 5, 350, 640};
constexpr int kBoxCodes = std::size(kCodes) - 2;
constexpr int kMaxLights = 12;

int LightSources(const Ship& ship) {
    int count = 0;
    ForEachBlock(ship, [&](const TreeIndex&, const Block& block, const GraphicBlock*) {
        if (IsLightSource(block)) ++count;
    });
    return count;
}

// One random tool step in an 8 x 8 x 8 region; answers whether it ran.
void RandomStep(ToolTest& test, Ship& ship, std::mt19937& rng) {
    std::uniform_int_distribution<int> coord(5000, 5007), op(0, 9), code(0, std::size(kCodes) - 1),
        boxCode(0, kBoxCodes - 1), facing(0, 6), rotation(0, 3);
    const Cell cell{coord(rng), coord(rng), coord(rng)};
    const int what = op(rng);
    if (what < 5) {
        const int pick = code(rng);
        const MirrorPlanes planes = MirrorPlanesNow();
        const int images = (planes.on[0] ? 2 : 1) * (planes.on[1] ? 2 : 1) * (planes.on[2] ? 2 : 1);
        const int lights = pick == kBoxCodes ? 8 : 1;
        if (pick >= kBoxCodes && LightSources(ship) + lights * images > kMaxLights) return;
        test.PlaceStepFor(kCodes[pick], cell, facing(rng), rotation(rng));
    } else if (what < 7) {
        test.RemoveStepAt(cell);
    } else if (what == 7) {
        const Cell to{coord(rng), coord(rng), cell.z};
        const float eye[3] = {5004.5f, 5020.5f, 5004.5f};
        FillBox(ship, 0, ToolTest::Template(kCodes[boxCode(rng)], facing(rng)), cell, to, Cell{0, 1, 0}, eye);
    } else if (what == 8) {
        ClearBox(ship, 0, cell, Cell{coord(rng), cell.y, coord(rng)});
    } else {
        const uint16_t at[3] = {static_cast<uint16_t>(cell.x), static_cast<uint16_t>(cell.y),
                                static_cast<uint16_t>(cell.z)};
        ToggleMirrorPlane(static_cast<int>(rng() % 3), at);
    }
}

class EditHistory : public ToolTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        GameOptions.experimentalLight = 0;
        ToolTest::TearDown();
    }
};

TEST_P(EditHistory, UndoAndRedoGiveBackEveryStateOfARandomSession) {
    GameOptions.experimentalLight = static_cast<uint8_t>(GetParam());
    for (uint32_t seed : {1u, 2u, 3u}) {
        ClearEditHistory();
        ASSERT_TRUE(StartShipList());
        ClearMirrorPlanes();
        std::mt19937 rng(seed);
        std::vector<ShipSnapshot> states{SnapshotShip(ship())};
        while (states.size() < 25) {
            const size_t before = UndoStepCount();
            RandomStep(*this, ship(), rng);
            if (UndoStepCount() != before) states.push_back(SnapshotShip(ship()));
        }
        ASSERT_EQ(UndoStepCount(), states.size() - 1);
        for (size_t k = states.size() - 1; k > 0; --k) {
            ASSERT_TRUE(UndoEdit()) << "seed " << seed << " step " << k;
            const ShipSnapshot now = SnapshotShip(ship());
            ASSERT_TRUE(now == states[k - 1])
                << "seed " << seed << " undo to " << k - 1 << Difference(now, states[k - 1]);
        }
        EXPECT_FALSE(UndoEdit());
        for (size_t k = 1; k < states.size(); ++k) {
            ASSERT_TRUE(RedoEdit()) << "seed " << seed << " step " << k;
            const ShipSnapshot now = SnapshotShip(ship());
            ASSERT_TRUE(now == states[k]) << "seed " << seed << " redo to " << k << Difference(now, states[k]);
        }
        EXPECT_FALSE(RedoEdit());
    }
}

INSTANTIATE_TEST_SUITE_P(Lighting, EditHistory, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Shadowed" : "Plain"; });

TEST_F(ToolTest, AStepWhoseCellsChangedSinceIsSkippedWholeWithAWarning) {
    ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5000, 5000, 5000}), 1);
    ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5001, 5000, 5000}), 1);
    // Changed behind the history's back: the newest step no longer fits.
    ASSERT_TRUE(RemoveBlock(ship(), 5001, 5000, 5000));
    const ShipSnapshot now = SnapshotShip(ship());
    EXPECT_FALSE(UndoEdit());
    EXPECT_TRUE(ErrorLogContains("WARN: Undo skipped: the blocks there changed since"));
    EXPECT_TRUE(SnapshotShip(ship()) == now);
    // The older step still applies.
    EXPECT_TRUE(UndoEdit());
    EXPECT_FALSE(BlockExists(ship(), 5000, 5000, 5000));
}

TEST_F(ToolTest, ANewStepDropsTheRedoStepsAndTheHistoryKeepsItsNewestSteps) {
    ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5000, 5000, 5000}), 1);
    ASSERT_TRUE(UndoEdit());
    EXPECT_EQ(RedoStepCount(), 1u);
    ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5002, 5000, 5000}), 1);
    EXPECT_EQ(RedoStepCount(), 0u);
    for (int i = 0; i < static_cast<int>(kMaxEditSteps) + 50; ++i)
        ASSERT_EQ(PlaceStep(Template(2, 1), Cell{4000 + i % 100, 5000 + i / 100, 5000}), 1);
    EXPECT_EQ(UndoStepCount(), kMaxEditSteps);
    EXPECT_TRUE(UndoEdit());
    EXPECT_FALSE(BlockExists(ship(), 4000 + (kMaxEditSteps + 49) % 100, 5000 + (kMaxEditSteps + 49) / 100, 5000));
}

// The voxel pass rebuilds caches on its thread under WorldLock, writing the
// byte that holds each block's visibility. A rebuild lands between a step's
// last placement and its end, and before each undo; the history reads that
// byte under the same lock. The two threads take turns through relaxed
// flags, which order nothing, so ThreadSanitizer (which runs this test)
// sees a read outside the lock as the race it is.
TEST_F(ToolTest, StepsAndUndosWhileTheVoxelPassRebuildsCachesOnAnotherThread) {
    for (int x = 0; x < 6; ++x) ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5000 + x, 5000, 5000}), 1);
    const ShipSnapshot start = SnapshotShip(ship());
    Player player;
    InitPlayer(player);
    constexpr int kRebuilds = 80;
    std::atomic<int> asked{0}, rebuilt{0};
    std::thread pass([&] {
        for (int round = 1; round <= kRebuilds; ++round) {
            while (asked.load(std::memory_order_relaxed) < round) std::this_thread::yield();
            {
                std::lock_guard<std::mutex> hold(WorldLock);
                RebuildShipCaches(ship(), player);
            }
            rebuilt.store(round, std::memory_order_relaxed);
        }
    });
    auto rebuild = [&](int round) {
        asked.store(round, std::memory_order_relaxed);
        while (rebuilt.load(std::memory_order_relaxed) < round) std::this_thread::yield();
    };
    for (int step = 0; step < kRebuilds / 2; ++step) {
        BeginEditStep(0);
        EXPECT_EQ(PlaceStep(Template(2, 1), Cell{5000 + step % 6, 5001, 5000}), 1);
        rebuild(2 * step + 1);
        EndEditStep();
        rebuild(2 * step + 2);
        EXPECT_TRUE(UndoEdit());
    }
    pass.join();
    EXPECT_TRUE(SnapshotShip(ship()) == start) << Difference(SnapshotShip(ship()), start);
}

TEST_F(ToolTest, AStepThatChangesNothingIsNotKept) {
    EXPECT_FALSE(RemoveStep(Cell{5000, 5000, 5000}));
    EXPECT_EQ(UndoStepCount(), 0u);
}

}  // namespace
