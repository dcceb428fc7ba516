// Loading a ship full of lamps, through a real ship file. Two ships of about
// 20 000 blocks: a hull (a hollow 100 x 14 x 60 box with four cross walls and
// one lengthwise wall, the lamps among its floor and ceiling blocks) and a
// dense block of 38 x 14 x 38 (the lamps spread through it, so that every
// lamp reaches thousands of blocks, and every block hundreds of lamps). 100, 1 000
// or 5 000 blocks are lamps, the shipped rows 640-644 in turn.
// BM_LoadLitShip is the load with its rebuild (coordinates, lights,
// visibility, summary); BM_LoadToFullDetail adds the visible-voxel passes
// after it until one rebuilds nothing, as the game runs them but without
// the wait between frames. Arguments: lamps, ExperimentalLight, dense.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "io/ship_file.h"
#include "player/player.h"
#include "render/gpu_buffers.h"
#include "scene_ships.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/block_access.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

constexpr int kMinX = 5000, kMaxX = 5099, kMinY = 5000, kMaxY = 5013, kMinZ = 5000, kMaxZ = 5059;
constexpr int kDenseX = 38, kDenseY = 14, kDenseZ = 38;
constexpr int kLampCodes[5] = {640, 641, 642, 643, 644};

struct Shape {
    int lamps;
    bool dense;
};

bool InHull(int x, int y, int z) {
    const bool shell = x == kMinX || x == kMaxX || y == kMinY || y == kMaxY || z == kMinZ || z == kMaxZ;
    const bool crossWall = (x - kMinX) % 20 == 0;
    return shell || crossWall || z == (kMinZ + kMaxZ) / 2;
}

bool InShape(const Shape& shape, int x, int y, int z) {
    if (shape.dense) return x < kMinX + kDenseX && y < kMinY + kDenseY && z < kMinZ + kDenseZ;
    return InHull(x, y, z);
}

// The cells that may be lamps: the hull's floor and ceiling, or every cell
// of the dense block.
bool LampPlace(const Shape& shape, int x, int y, int z) {
    return InShape(shape, x, y, z) && (shape.dense || y == kMinY || y == kMaxY);
}

// Builds the ship and makes lamps of its lamp places at an even stride, so
// that they spread over the ship; answers the blocks placed.
int BuildLitShip(Ship& ship, const SceneRows& rows, const Shape& shape) {
    std::vector<std::array<int, 3>> places;
    int placed = 0;
    for (int z = kMinZ; z <= kMaxZ; ++z)
        for (int y = kMinY; y <= kMaxY; ++y)
            for (int x = kMinX; x <= kMaxX; ++x) {
                if (!InShape(shape, x, y, z)) continue;
                placed += PlaceBlockAt(ship, Whole(rows.cube, rows.steel), x, y, z);
                if (LampPlace(shape, x, y, z)) places.push_back({x, y, z});
            }
    const double stride = static_cast<double>(places.size()) / shape.lamps;
    for (int l = 0; l < shape.lamps; ++l) {
        const std::array<int, 3>& p = places[static_cast<size_t>(l * stride)];
        const int lamp = ComponentByCode(static_cast<uint16_t>(kLampCodes[l % 5]));
        PlaceBlockAt(ship, Whole(lamp, rows.steel), p[0], p[1], p[2]);
    }
    return placed;
}

std::string ready;                 // empty once the definitions are loaded, else the error
int shipBlocks[2] = {0, 0};        // per shape: hull, dense
std::vector<std::string> written;  // the ship files, removed at the end

// The ship file of a shape, written once.
std::string ShipPath(const Shape& shape) {
    const std::string name = "quarnel_lit_" + std::to_string(getpid()) + "_" + std::to_string(shape.lamps) +
                             (shape.dense ? "_dense" : "") + ".sts";
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    if (std::filesystem::exists(path)) return path;
    Ship built{};
    InitShip(built);
    CreateRoot(built);
    shipBlocks[shape.dense] = BuildLitShip(built, SceneRows{}, shape);
    const bool saved = SaveShipFile(built, path.c_str());
    FreeShip(built);
    written.push_back(path);
    return saved ? path : std::string();
}

bool Prepare(benchmark::State& state, std::string& path) {
    if (!ready.empty()) {
        state.SkipWithError(ready.c_str());
        return false;
    }
    GameOptions = Options{};
    GameOptions.experimentalLight = static_cast<uint8_t>(state.range(1));
    path = ShipPath(Shape{static_cast<int>(state.range(0)), state.range(2) != 0});
    if (path.empty()) state.SkipWithError("the ship could not be saved");
    return !path.empty();
}

void BM_LoadLitShip(benchmark::State& state) {
    std::string path;
    if (!Prepare(state, path)) return;
    for (auto _ : state) {
        Ship ship{};
        InitShip(ship);
        CreateRoot(ship);
        if (!LoadShipFile(ship, path.c_str())) state.SkipWithError("load failed");
        state.PauseTiming();
        FreeShip(ship);
        state.ResumeTiming();
    }
    state.counters["blocks"] = shipBlocks[state.range(2) != 0];
}

// The viewer at the middle of the hull.
Player Viewer() {
    Player viewer{};
    InitPlayer(viewer);
    viewer.aimFlags[0] |= PreviewSuppressedBit;
    viewer.shipPos[0] = (kMinX + kMaxX + 1) * 0.5f;
    viewer.shipPos[1] = (kMinY + kMaxY + 1) * 0.5f;
    viewer.shipPos[2] = (kMinZ + kMaxZ + 1) * 0.5f;
    return viewer;
}

void BM_LoadToFullDetail(benchmark::State& state) {
    std::string path;
    if (!Prepare(state, path)) return;
    VoxelListLimit = ComputeVoxelBufferSizes(GameOptions.maxVoxels, UINT32_MAX).locationBytes / 16;
    InitVoxelList(&GameVoxelList);
    const Player viewer = Viewer();
    int passes = 0;
    double passSeconds = 0;
    for (auto _ : state) {
        if (!StartShipList() || !LoadShipFile(WorldShips.Ships[0], path.c_str())) state.SkipWithError("load failed");
        const auto start = std::chrono::steady_clock::now();
        passes = 0;
        do {
            std::lock_guard<std::mutex> hold(WorldLock);
            RunBlockPass(GameVoxelList, viewer);
            ++passes;
        } while (LastPassStats.rebuilt > 0 && passes < 10000);
        passSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["passes"] = passes;
    state.counters["pass_s"] = passSeconds;
}

void LampCounts(benchmark::internal::Benchmark* bench) {
    for (int dense : {0, 1})
        for (int shadows : {0, 1})
            for (int lamps : {100, 1000, 5000}) bench->Args({lamps, shadows, dense});
    bench->ArgNames({"lamps", "shadows", "dense"});
}

}  // namespace

BENCHMARK(BM_LoadLitShip)->Apply(LampCounts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LoadToFullDetail)->Apply(LampCounts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv) {
    ErrorLogToFile(false);
    if (chdir(QUARNEL_SOURCE_DIR) != 0 || LoadMaterialTable() == 0 || LoadComponentTable() == 0) {
        ready = "the definitions in config/ cannot be loaded (build the content first)";
    } else if (!SceneRows{}.Complete() || ComponentByCode(640) == 0) {
        ready = "config/ lacks the cube, the lamps (640-644) or steel";
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& path : written) std::filesystem::remove(path);
    return 0;
}
