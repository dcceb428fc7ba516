// Costs of the ship store: placing and removing a lit slab, the visibility
// pass over a large ship, and one aiming ray.
#include <cmath>
#include <cstring>

#include <benchmark/benchmark.h>

#include "lit_slab.h"
#include "player/aim.h"
#include "player/player.h"
#include "world/block_access.h"
#include "world/block_tree.h"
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
// thing (overwriting, or removing from an empty slab).
void BM_PlaceLitSlab(benchmark::State& state) {
    BenchShip bench;
    for (auto _ : state) {
        ForEachSlabCell([&](int x, int y, int z, uint16_t c) { PlaceBlock(bench.ship, MakeBlock(c), x, y, z); });
    }
    state.SetItemsProcessed(state.iterations() * kSlabBlocks);
}

void BM_RemoveLitSlab(benchmark::State& state) {
    BenchShip bench;
    ForEachSlabCell([&](int x, int y, int z, uint16_t c) { PlaceBlock(bench.ship, MakeBlock(c), x, y, z); });
    for (auto _ : state) {
        ForEachSlabCell([&](int x, int y, int z, uint16_t) { RemoveBlock(bench.ship, x, y, z); });
    }
    state.SetItemsProcessed(state.iterations() * kSlabBlocks);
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

// The eye looks along -z at a wall 11.5 blocks away, so the ray walks nearly
// its whole 12 blocks before it hits.
void BM_AimRay(benchmark::State& state) {
    BenchShip bench;
    for (int x = 4990; x <= 5010; ++x)
        for (int y = 4990; y <= 5010; ++y) PlaceBlockAt(bench.ship, MakeBlock(kCube), x, y, 4988);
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
    if (player.hitCell[2] != 4988) state.SkipWithError("the aiming ray missed the wall");
}

}  // namespace

BENCHMARK(BM_PlaceLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RemoveLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpdateVisibility)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AimRay)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
