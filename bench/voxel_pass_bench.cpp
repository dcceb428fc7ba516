// Costs of the voxel pass on a reference ship of about 50 000 blocks: a
// hollow hull 61 x 41 x 101 with ten bulkheads, a deck, 50 lights on the
// deck and a strip of windows, the viewer at the centre of its box looking
// along -z, every option at its default. The ship goes through a real ship
// file, so it is in the state a loaded ship is in; --save-reference=PATH
// keeps that file for quarnel-tool pass-stats.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "io/ship_file.h"
#include "player/player.h"
#include "render/gpu_buffers.h"
#include "scene_ships.h"
#include "voxel/block_cache.h"
#include "voxel/cache_pool.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/ship.h"
#include "world/ship_list.h"

// Every operator new of the process, to show that a warm pass allocates none.
// The replacement pairs malloc with free on purpose; GCC sees the inlined
// delete meet memory from new and warns about a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> NewCalls{0};

// Adds one to the count, then allocates. A size of 0 asks malloc for 1 byte, because malloc(0) may
// return null and null here has to mean failure. Relaxed order is enough: threads may allocate at
// once, but only the total matters and no other data hangs on it.
void* operator new(size_t size) {
    NewCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The array form goes through the single form, so one new[] counts once, not twice.
void* operator new[](size_t size) { return operator new(size); }
// Counts and allocates by itself instead of calling the throwing form, since it must answer null
// on failure.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    NewCalls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// All the deletes, sized or not, end in free, which matches the malloc in the forms of new above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// What Prepare leaves for the benchmarks. ready turns true only at its very end, so an early
// return on any path leaves it false.
struct Reference {
    bool ready = false;
    std::string error;
    Player viewer{};
    int blocks = 0;
};
Reference Ref;
std::string SavePath;

// Runs once, before any benchmark. It loads the definitions, builds the hull, sends it through a
// file into WorldShips.Ships[0], then sets the options, the list and the viewer.
void Prepare() {
    if (chdir(QUARNEL_SOURCE_DIR) != 0 || LoadMaterialTable() == 0 || LoadComponentTable() == 0) {
        Ref.error = "the definitions in config/ cannot be loaded (build the content first)";
        return;
    }
    // The row numbers are looked up as this object is made, so the tables must be loaded by now.
    const SceneRows rows;
    if (!rows.Complete()) {
        Ref.error = "config/ lacks the cube (2), light (11), steel (1) or glass (8)";
        return;
    }
    Ship built{};
    InitShip(built);
    if (!CreateRoot(built)) return;
    Ref.blocks = BuildReferenceHull(built, rows);
    // The process id in the temporary name keeps two runs at the same time from sharing a file.
    const std::string path =
        SavePath.empty()
            ? (std::filesystem::temp_directory_path() / ("quarnel_reference_" + std::to_string(getpid()) + ".sts"))
                  .string()
            : SavePath;
    const bool saved = SaveShipFile(built, path.c_str());
    // Freed before the result is looked at, so a failed save releases the ship too. The benchmarks
    // use the loaded copy only.
    FreeShip(built);
    if (!saved || !StartShipList() || !LoadShipFile(WorldShips.Ships[0], path.c_str())) {
        Ref.error = "the reference ship could not go through a ship file";
        return;
    }
    if (SavePath.empty()) std::filesystem::remove(path);
    // The defaults come first, because the next line works out the list limit from maxVoxels. Its
    // 16 bytes are four floats of 4 bytes for each voxel.
    GameOptions = Options{};
    VoxelListLimit = ComputeVoxelBufferSizes(GameOptions.maxVoxels, UINT32_MAX).locationBytes / 16;
    InitVoxelList(&GameVoxelList);
    InitPlayer(Ref.viewer);
    Ref.viewer.aimFlags[0] |= PreviewSuppressedBit;
    const ShipSummary& box = *WorldShips.Ships[0].Summary;
    // Max is the last block's own cell, so 1 is added to reach its far face: x from 5000 to 5060
    // gives (5000 + 5060 + 1) / 2 = 5030.5.
    Ref.viewer.shipPos[0] = (box.MinX + box.MaxX + 1) * 0.5f;
    Ref.viewer.shipPos[1] = (box.MinY + box.MaxY + 1) * 0.5f;
    Ref.viewer.shipPos[2] = (box.MinZ + box.MaxZ + 1) * 0.5f;
    Ref.ready = true;
}

bool Ready(benchmark::State& state) {
    if (!Ref.ready) state.SkipWithError(Ref.error.c_str());
    return Ref.ready;
}

// Whether every cache of the reference ship is built; the cold pass frees them.
bool Warm = false;

// Builds the caches and runs one pass, unless Warm says that is done. It takes WorldLock itself,
// so a caller must not hold it yet.
void WarmUp() {
    if (Warm) return;
    std::lock_guard<std::mutex> hold(WorldLock);
    RebuildShipCaches(WorldShips.Ships[0], Ref.viewer);
    RunBlockPass(GameVoxelList, Ref.viewer);
    Warm = true;
}

// The best of 20 copies of as much data as a pass publishes: 4 floats and 4 bytes a voxel, 20
// bytes in all, so 1 000 000 voxels copy 20 MB. The assigns write to both sides before the clock
// starts.
double MemcpyMilliseconds(int voxels) {
    static std::vector<float> floatsFrom, floatsTo;
    static std::vector<uint8_t> bytesFrom, bytesTo;
    floatsFrom.assign(4 * static_cast<size_t>(voxels), 1.0f);
    floatsTo.assign(floatsFrom.size(), 0.0f);
    bytesFrom.assign(4 * static_cast<size_t>(voxels), 1);
    bytesTo.assign(bytesFrom.size(), 0);
    double best = 1e9;
    for (int round = 0; round < 20; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(floatsTo.data(), floatsFrom.data(), floatsFrom.size() * sizeof(float));
        std::memcpy(bytesTo.data(), bytesFrom.data(), bytesFrom.size());
        // Makes the copied bytes count as used, so the compiler cannot drop the copies.
        benchmark::ClobberMemory();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_BuildBlockCacheFullCube(benchmark::State& state) {
    if (!Ready(state)) return;
    const int cube = ComponentByCode(2);
    Ship& ship = WorldShips.Ships[0];
    // A cell in the hollow, with six empty neighbours.
    const int x = 5030, y = 5030, z = 5050;
    Block* block = nullptr;
    GraphicBlock* graphic = nullptr;
    // The library may call this function several times while it settles the iteration count, and
    // each call removes the block at its end. It is therefore placed again here and looked up a
    // second time for its pointers.
    if (!LocateBlock(ship, x, y, z, block, graphic)) {
        PlaceBlockAt(ship, Whole(cube, MaterialByCode(1)), x, y, z);
        SetCoordinates(ship);
        LocateBlock(ship, x, y, z, block, graphic);
    }
    for (auto _ : state) {
        // Set before each build, so no iteration depends on what the last one left in the flag.
        graphic->GfxFlags |= GfxRebuild;
        BuildBlockCache(*block, ship, x, y, z, Ref.viewer, *graphic, nullptr);
    }
    state.counters["fine_voxels"] = graphic->MeshCount[MeshFineOpaque];
    // Takes the block out again so that the other benchmarks see the plain hull. The counter above
    // is read first, while graphic still belongs to a placed block.
    RemoveBlockLocked(ship, x, y, z);
}

void BM_WarmPass(benchmark::State& state) {
    if (!Ready(state)) return;
    WarmUp();
    // Read after WarmUp, so the allocations of the first pass stay out of the count.
    const long newsBefore = NewCalls.load();
    const VisibleEntry* visibleBefore = GameVoxelList.visible;
    const float* pair[2] = {GameVoxelList.producedFloats, GameVoxelList.publishedFloats};
    int64_t passes = 0;
    for (auto _ : state) {
        std::lock_guard<std::mutex> hold(WorldLock);
        RunBlockPass(GameVoxelList, Ref.viewer);
        ++passes;
    }
    const long news = NewCalls.load() - newsBefore;
    // The two float arrays may have changed places, so either order passes; an array at a new
    // address does not.
    const bool sameArrays = GameVoxelList.visible == visibleBefore &&
                            ((GameVoxelList.producedFloats == pair[0] && GameVoxelList.publishedFloats == pair[1]) ||
                             (GameVoxelList.producedFloats == pair[1] && GameVoxelList.publishedFloats == pair[0]));
    const int voxels = GameVoxelList.publishedCount / 4;
    // Called after the count of news is taken, since its vectors allocate.
    const double memcpyMs = MemcpyMilliseconds(voxels);
    state.counters["voxels"] = voxels;
    state.counters["visible"] = LastPassStats.visible;
    state.counters["full_res_blocks"] = LastPassStats.fullResolution;
    state.counters["rebuilt"] = LastPassStats.rebuilt;
    state.counters["news_per_pass"] = passes > 0 ? static_cast<double>(news) / passes : 0;
    state.counters["arrays_kept"] = sameArrays ? 1 : 0;
    state.counters["memcpy_ms"] = memcpyMs;
}

void BM_MemcpyOfAWarmPass(benchmark::State& state) {
    if (!Ready(state)) return;
    WarmUp();
    const size_t voxels = GameVoxelList.publishedCount / 4;
    std::vector<float> floatsFrom(4 * voxels, 1.0f), floatsTo(4 * voxels, 0.0f);
    std::vector<uint8_t> bytesFrom(4 * voxels, 1), bytesTo(4 * voxels, 0);
    for (auto _ : state) {
        std::memcpy(floatsTo.data(), floatsFrom.data(), floatsFrom.size() * sizeof(float));
        std::memcpy(bytesTo.data(), bytesFrom.data(), bytesFrom.size());
        benchmark::ClobberMemory();
    }
    state.counters["voxels"] = static_cast<double>(voxels);
    // 20 bytes a voxel: four 4-byte floats and four single bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 20 * static_cast<int64_t>(voxels));
}

void BM_ColdPass(benchmark::State& state) {
    if (!Ready(state)) return;
    // Makes the next WarmUp rebuild the caches this benchmark frees.
    Warm = false;
    for (auto _ : state) {
        state.PauseTiming();
        FreeAllMeshCaches(WorldShips.Ships[0]);
        state.ResumeTiming();
        std::lock_guard<std::mutex> hold(WorldLock);
        RunBlockPass(GameVoxelList, Ref.viewer);
    }
    state.counters["rebuilt"] = LastPassStats.rebuilt;
    state.counters["voxels"] = GameVoxelList.publishedCount / 4;
}

// From a freshly loaded ship (no caches) to a pass that rebuilds nothing,
// one pass every 0.033 s as the Parse step runs them: the time until the
// ship is fully detailed.
void BM_TimeToFullDetail(benchmark::State& state) {
    if (!Ready(state)) return;
    Warm = false;
    int passes = 0;
    for (auto _ : state) {
        FreeAllMeshCaches(WorldShips.Ships[0]);
        passes = 0;
        // The pass runs before the test, because LastPassStats still holds an earlier pass's
        // numbers at the start. The cap of 10000 passes ends a ship that never settles, after 330
        // s of sleep at the least.
        do {
            {
                // The inner block lets go of WorldLock before the sleep, so other threads can take
                // it between passes.
                std::lock_guard<std::mutex> hold(WorldLock);
                RunBlockPass(GameVoxelList, Ref.viewer);
            }
            ++passes;
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        } while (LastPassStats.rebuilt > 0 && passes < 10000);
    }
    state.counters["passes"] = passes;
    state.counters["builders"] = CacheBuilderCount();
}

BENCHMARK(BM_BuildBlockCacheFullCube)->Unit(benchmark::kMicrosecond);
// Real time is needed here: the sleeps between passes use no processor time and would otherwise be
// missing from the result.
BENCHMARK(BM_TimeToFullDetail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_WarmPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOfAWarmPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdPass)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    const std::string flag = "--save-reference=";
    std::vector<char*> rest;
    // Starts at 0 so that the program name stays first in rest, where the library expects it. The
    // flag of this program is held back, or it would be reported as unrecognized below.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) SavePath = argv[i] + flag.size();
        else rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    ErrorLogToFile(false);
    // Made absolute before Prepare changes the working directory, so a relative path still means
    // the caller's directory.
    if (!SavePath.empty()) SavePath = std::filesystem::absolute(SavePath).string();
    // A failure here does not end the program; each benchmark then reports itself as skipped
    // through Ready.
    Prepare();
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("reference blocks: %d\n", Ref.blocks);
    return 0;
}
