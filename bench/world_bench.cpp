// Costs of the ship store: placing and removing a lit slab, one by one and
// as one light batch, one edit among ten lamps, the visibility pass over a
// large ship, one aiming ray and one collision step of the player sliding
// along a floor. Light modes: 0 without shadows, 1 with.
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "defs/options.h"
#include "lit_slab.h"
#include "player/aim.h"
#include "player/collision.h"
#include "player/player.h"
#include "world/block_access.h"
#include "world/block_tree.h"
#include "world/light_batch.h"
#include "world/ship.h"
#include "world/visibility.h"

namespace {

struct BenchShip {
    Ship ship{};
    BenchShip() {
        MakeTables();
        InitShip(ship);
        CreateRoot(ship);
    }
    ~BenchShip() { FreeShip(ship); }
};

// Both run once: a second pass over the same ship would measure a different
// thing (overwriting, or removing from an empty slab). Without shadows: one
// by one, each lamp's shadows would be cast again for every block near it.
void BM_PlaceLitSlab(benchmark::State& state) {
    GameOptions.experimentalLight = 0;
    BenchShip bench;
    for (auto _ : state) {
        ForEachSlabCell([&](int x, int y, int z, uint16_t c) { PlaceBlock(bench.ship, MakeBlock(c), x, y, z); });
    }
    state.SetItemsProcessed(state.iterations() * kSlabBlocks);
}

void BM_RemoveLitSlab(benchmark::State& state) {
    GameOptions.experimentalLight = 0;
    BenchShip bench;
    ForEachSlabCell([&](int x, int y, int z, uint16_t c) { PlaceBlock(bench.ship, MakeBlock(c), x, y, z); });
    for (auto _ : state) {
        ForEachSlabCell([&](int x, int y, int z, uint16_t) { RemoveBlock(bench.ship, x, y, z); });
    }
    state.SetItemsProcessed(state.iterations() * kSlabBlocks);
}

// The box fill of the building tools, its undo and its redo: the slab
// placed, removed and placed again, each inside one light batch.
void BM_BatchedLitSlab(benchmark::State& state) {
    GameOptions.experimentalLight = static_cast<uint8_t>(state.range(0));
    BenchShip bench;
    double seconds[3] = {0, 0, 0}, lighting[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int step = 0; step < 3; ++step) {
            auto start = std::chrono::steady_clock::now();
            BeginLightBatch();
            ForEachSlabCell([&](int x, int y, int z, uint16_t c) {
                if (step == 1) {
                    RemoveBlock(bench.ship, x, y, z);
                } else {
                    PlaceBlock(bench.ship, MakeBlock(c), x, y, z);
                }
            });
            auto end = std::chrono::steady_clock::now();
            EndLightBatch();
            seconds[step] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            lighting[step] = std::chrono::duration<double>(std::chrono::steady_clock::now() - end).count();
        }
    }
    // Each step in all, and the batch end (the lighting) in it.
    const char* names[3] = {"fill", "undo", "redo"};
    for (int step = 0; step < 3; ++step) {
        state.counters[std::string(names[step]) + "_s"] = seconds[step];
        state.counters[std::string(names[step]) + "_light_s"] = lighting[step];
    }
    GameOptions.experimentalLight = 0;
}

// A hall of steel, 31 x 12 x 31 inside, with ten lamps on its floor within
// reach of its middle; one iteration places a block in the middle and
// removes it again.
void BM_EditAmongTenLamps(benchmark::State& state) {
    GameOptions.experimentalLight = static_cast<uint8_t>(state.range(0));
    BenchShip bench;
    constexpr int kLo = 4984, kHi = 5016, kFloor = 5000, kRoof = 5013;
    for (int x = kLo; x <= kHi; ++x)
        for (int y = kFloor; y <= kRoof; ++y)
            for (int z = kLo; z <= kHi; ++z) {
                bool shell = x == kLo || x == kHi || y == kFloor || y == kRoof || z == kLo || z == kHi;
                if (shell) PlaceBlockAt(bench.ship, MakeBlock(kCube), x, y, z);
            }
    SetCoordinates(bench.ship);
    LightAll(bench.ship);
    const int lamps[10][2] = {{-9, -9}, {-9, 0}, {-9, 9}, {0, -9}, {0, 9}, {9, -9}, {9, 0}, {9, 9}, {-4, 4}, {4, -4}};
    for (const auto& l : lamps) PlaceBlock(bench.ship, MakeBlock(kLamp), 5000 + l[0], kFloor + 1, 5000 + l[1]);
    for (auto _ : state) {
        PlaceBlock(bench.ship, MakeBlock(kCube), 5000, kFloor + 3, 5000);
        RemoveBlock(bench.ship, 5000, kFloor + 3, 5000);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    GameOptions.experimentalLight = 0;
}

void BM_UpdateVisibility(benchmark::State& state) {
    BenchShip bench;
    ForEachSlabCell([&](int x, int y, int z, uint16_t) { PlaceBlockAt(bench.ship, MakeBlock(kCube), x, y, z); });
    SetCoordinates(bench.ship);
    for (auto _ : state) {
        ForEachSlabCell([&](int x, int y, int z, uint16_t) { UpdateVisibility(bench.ship, x, y, z); });
    }
    state.SetItemsProcessed(state.iterations() * kSlabBlocks);
}

// The eye looks along -z at a wall whose near face is 9.5 blocks away, so
// the ray walks nearly the whole longest reach (10 blocks) before it hits.
constexpr int kAimedWall = 4990;

void BM_AimRay(benchmark::State& state) {
    BenchShip bench;
    for (int x = 4990; x <= 5010; ++x)
        for (int y = 4990; y <= 5010; ++y) PlaceBlockAt(bench.ship, MakeBlock(kCube), x, y, kAimedWall);
    Player player{};
    InitPlayer(player);
    player.shipPos[0] = 5000.5f;
    player.shipPos[1] = 5000.5f;
    player.shipPos[2] = 5000.5f;
    player.sinYaw = std::sin(0.01f);
    player.cosYaw = std::cos(0.01f);
    player.sinPitch = std::sin(0.02f);
    player.cosPitch = std::cos(0.02f);
    for (auto _ : state) {
        player.aimFlags[0] = static_cast<uint8_t>((player.aimFlags[0] & ~AimStateMask) | 1);
        Player snapshot = player;
        benchmark::DoNotOptimize(UpdateAim(player, snapshot, bench.ship));
    }
    if (player.hitCell[2] != kAimedWall) state.SkipWithError("the aiming ray missed the wall");
}

// One collision step of a player drifting along a floor of cubes at the
// argument's speed (1/10000 block a tick), resting on it: every stride sweeps
// the body's face against the floor's top sub-voxels.
void BM_CollisionSlide(benchmark::State& state) {
    BenchShip bench;
    for (int x = 4900; x <= 5100; ++x)
        for (int z = 4990; z <= 5010; ++z) PlaceBlockAt(bench.ship, MakeBlock(kCube), x, 4999, z);
    Player player{};
    InitPlayer(player);
    const float dx = static_cast<float>(state.range(0)) * 0.0001f;  // the player moves by -dx
    for (auto _ : state) {
        player.shipPos[0] = 4950.5f;
        player.shipPos[1] = 5000.0f + BodyMargin + 0.01f;
        player.shipPos[2] = 5000.5f;
        player.velocity[0] = static_cast<int32_t>(state.range(0));
        MovePlayerInShip(player, bench.ship, dx, 0.0f, 0.0f);
    }
    if (player.shipPos[0] > 4950.5f - dx * 0.99f) state.SkipWithError("the floor held the sliding player back");
}

}  // namespace

BENCHMARK(BM_PlaceLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RemoveLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BatchedLitSlab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditAmongTenLamps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateVisibility)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AimRay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionSlide)->Arg(3000)->Arg(15000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
