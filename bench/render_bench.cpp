// The game's frame under the software rasteriser at 1024 x 768 on four
// scenes (the start asteroid; in front of the 10 720-block hull; inside the
// 53 108-block reference hull; in front of a solid box of 1 000 000 blocks),
// each drawn in the same iteration as the game draws it, with the walk
// through open space switched off, and by one cube per voxel (the older
// method), beside a fill-rate floor: one full-window textured quad. Then the
// pass after an edit, and the cache build throughput on 1, 2 and all cores.
// Run it on a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_render
#include <GL/glew.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/error_log.h"
#include "core/free_voxels.h"
#include "core/locks.h"
#include "defs/options.h"
#include "io/ship_file.h"
#include "player/player.h"
#include "render/draw2d.h"
#include "render/frame.h"
#include "render/gpu_buffers.h"
#include "render/textured_strip.h"
#include "render/window.h"
#include "scene_ships.h"
#include "voxel/block_cache.h"
#include "voxel/sight_walk.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/asteroid.h"
#include "world/block_access.h"
#include "world/block_tree.h"
#include "world/ship_list.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
enum SceneId { kStartAsteroid = 0, kSmallHull = 1, kReferenceHull = 2, kSolidBox = 3, kHullRoof = 4 };
const char* const kSceneNames[] = {"start asteroid", "in front of the 10 720-block hull",
                                   "inside the 53 108-block hull", "in front of the 1 000 000-block box",
                                   "above the roof of the 53 108-block hull"};

struct Scene {
    int id = -1;
    Player viewer{};
    VoxelList faces{};     // the pass's list as the game makes it
    VoxelList unwalked{};  // the same without the walk through open space
    VoxelList cubes{};     // the same scene with the opaque levels as cubes
    int blocks = 0;
    int listed = 0, unwalkedListed = 0;  // blocks in the visible lists
};
Scene Current;

// A ship goes through a real ship file, so it is in the state a loaded ship is in.
bool LoadThroughFile(Ship& built) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("quarnel_scene_" + std::to_string(getpid()) + ".sts")).string();
    const bool saved = SaveShipFile(built, path.c_str());
    FreeShip(built);
    const bool loaded = saved && StartShipList() && LoadShipFile(WorldShips.Ships[0], path.c_str());
    std::filesystem::remove(path);
    return loaded;
}

int BuildScene(SceneId id, Ship& ship, const SceneRows& rows) {
    if (id == kSmallHull) return BuildSmallHull(ship, rows);
    if (id == kSolidBox) return BuildSolidBox(ship, rows);
    return BuildReferenceHull(ship, rows);
}

bool BuildHull(SceneId id) {
    const SceneRows rows;
    if (!rows.Complete()) return false;
    Ship built{};
    InitShip(built);
    if (!CreateRoot(built)) return false;
    Current.blocks = BuildScene(id, built, rows);
    if (!LoadThroughFile(built)) return false;
    InitPlayer(Current.viewer);
    float* eye = Current.viewer.shipPos;
    // Where a loaded ship puts the player: before the middle of its +z side.
    if (id == kSmallHull) {
        eye[0] = 5030.5f;
        eye[1] = 5006.5f;
        eye[2] = 5059.0f + 1.0f + 6.0f;
    } else if (id == kSolidBox) {
        eye[0] = 5150.5f;
        eye[1] = 5150.5f;
        eye[2] = 5199.0f + 1.0f + 6.0f;
    } else if (id == kHullRoof) {
        // A new player in the game: the ship's block (5050, 5050, 5050) is
        // where the player floats, 9 blocks above the roof, which runs far
        // ahead and is seen at a grazing angle.
        eye[0] = eye[1] = eye[2] = 5050.0f;
    } else {
        eye[0] = 5030.5f;
        eye[1] = 5020.5f;
        eye[2] = 5050.5f;
    }
    return true;
}

bool BuildAsteroid() {
    if (!StartShipList()) return false;
    InitPlayer(Current.viewer);
    const int64_t* solar = Current.viewer.solarPos;
    const int64_t centre[3] = {solar[0], solar[1], solar[2] - 60000};
    Ship& ship = WorldShips.Ships[0];
    if (!GenerateAsteroid(1, centre, ship, 12345)) return false;
    for (int axis = 0; axis < 3; ++axis) {
        Current.viewer.shipPos[axis] = static_cast<float>((solar[axis] - ship.SolarLoc[axis]) * 0.0001);
    }
    return true;
}

// The three lists of one pass over the scene with every cache built, twice
// so that the budget sees the last pass's other voxels as the game's does.
void MakeLists() {
    std::lock_guard<std::mutex> hold(WorldLock);
    RebuildShipCaches(WorldShips.Ships[0], Current.viewer);
    for (int round = 0; round < 2; ++round) {
        RunBlockPass(Current.faces, Current.viewer);
        Current.listed = LastPassStats.visible;
        SightWalking = false;
        RunBlockPass(Current.unwalked, Current.viewer);
        Current.unwalkedListed = LastPassStats.visible;
        SightWalking = true;
        PassDrawing = OpaqueDrawing::Voxels;
        RunBlockPass(Current.cubes, Current.viewer);
        PassDrawing = OpaqueDrawing::Faces;
    }
}

bool Prepare(int id) {
    if (Current.id == id) return true;
    Current.id = -1;
    GameOptions.maxVoxels = 1000000;
    GameOptions.flashlight = 0;  // as play starts
    InitVoxelList(&Current.faces);
    InitVoxelList(&Current.unwalked);
    InitVoxelList(&Current.cubes);
    const bool built = id == kStartAsteroid ? BuildAsteroid() : BuildHull(static_cast<SceneId>(id));
    if (!built) return false;
    Current.viewer.aimFlags[0] |= PreviewSuppressedBit;
    MakeLists();
    Current.id = id;
    return true;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Uploads a list, then draws one frame of it and waits for it: the drawing
// alone, as each frame of the game pays it (uploads come at most 15 times a
// second, and only when the list changed).
double DrawSeconds(VoxelList& list) {
    list.uploaded = 0;
    GpuLink(list);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    DrawFrame(Current.viewer, list);
    glFinish();
    return Seconds(start);
}

// The floor: clearing the window and covering it once with a texture.
double FillSeconds() {
    static GLuint texture = 0;
    if (texture == 0) {
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 251);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    const float l = -kWidth / 2.0f, r = kWidth / 2.0f, t = kHeight / 2.0f, b = -kHeight / 2.0f;
    const float corners[16] = {l, t, 0, 0, r, t, 1, 0, l, b, 0, 1, r, b, 1, 1};
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(Gpu.vertexArray2d);
    glUseProgram(Gpu.program2d);
    glActiveTexture(GL_TEXTURE0);
    DrawTexturedStrip(corners, 0.0f, 0.0f, 0.0f, texture);
    glFinish();
    return Seconds(start);
}

// Triangles a list draws: two per quad, twelve per cube.
double Triangles(const VoxelList& list) { return 2.0 * list.drawnQuads + 12.0 * (list.drawnCount / 4); }

// Per iteration the frame as the game draws it (the measured time), the same
// frame without the walk and by cubes, and the fill floor, so that all four
// see the same machine state.
void BM_Frame(benchmark::State& state) {
    if (!Prepare(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the scene could not be built (build the content first)");
        return;
    }
    state.SetLabel(kSceneNames[Current.id]);
    double faces = 0.0, unwalked = 0.0, cubes = 0.0, fill = 0.0;
    for (auto _ : state) {
        const double frame = DrawSeconds(Current.faces);
        state.SetIterationTime(frame);
        faces += frame;
        unwalked += DrawSeconds(Current.unwalked);
        cubes += DrawSeconds(Current.cubes);
        fill += FillSeconds();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["unwalked_ms"] = unwalked / n * 1000.0;
    state.counters["unwalked_quads"] = Current.unwalked.drawnQuads;
    state.counters["listed"] = Current.listed;
    state.counters["unwalked_listed"] = Current.unwalkedListed;
    state.counters["triangles"] = Triangles(Current.faces);
    state.counters["unwalked_triangles"] = Triangles(Current.unwalked);
    state.counters["cubes_ms"] = cubes / n * 1000.0;
    state.counters["fill_ms"] = fill / n * 1000.0;
    state.counters["cubes_per_faces"] = cubes / faces;
    state.counters["faces_per_fill"] = faces / fill;
    state.counters["quads"] = Current.faces.drawnQuads;
    state.counters["face_list_voxels"] = Current.faces.drawnCount / 4;
    state.counters["cube_list_voxels"] = Current.cubes.drawnCount / 4;
    state.counters["blocks"] = Current.blocks;
}
// Fixed rounds: the cubes take up to a second a frame on the largest scene.
BENCHMARK(BM_Frame)
    ->Arg(kStartAsteroid)
    ->Arg(kSmallHull)
    ->Arg(kReferenceHull)
    ->Arg(kSolidBox)
    ->Arg(kHullRoof)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

struct CacheJob {
    Block* block;
    GraphicBlock* graphic;
    uint16_t x, y, z;
};

// Every cache of the reference hull built afresh by threads threads, each
// taking every threads-th block; blocks per second.
void BM_CacheBuild(benchmark::State& state) {
    if (!Prepare(kReferenceHull)) {
        state.SkipWithError("the scene could not be built (build the content first)");
        return;
    }
    Current.id = -1;  // the lists no longer match the caches
    Ship& ship = WorldShips.Ships[0];
    std::vector<CacheJob> jobs;
    ForEachBlock(ship, [&](const TreeIndex& index, Block& block, GraphicBlock* graphic) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        if (graphic != nullptr) jobs.push_back({&block, graphic, x, y, z});
    });
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::lock_guard<std::mutex> hold(WorldLock);
        for (const CacheJob& job : jobs) job.graphic->GfxFlags |= GfxRebuild;
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                for (size_t i = static_cast<size_t>(t); i < jobs.size(); i += static_cast<size_t>(threads)) {
                    const CacheJob& job = jobs[i];
                    BuildBlockCache(*job.block, ship, job.x, job.y, job.z, Current.viewer, *job.graphic, nullptr);
                }
            });
        }
        for (std::thread& thread : pool) thread.join();
    }
    state.counters["blocks_per_s"] =
        benchmark::Counter(static_cast<double>(jobs.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CacheBuild)
    ->Arg(1)
    ->Arg(2)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The pass after one block in the middle of the wall that faces the viewer
// changes material, as a placement does: the sides are surveyed again and
// the caches around the block rebuilt, before the next frame can show it.
void BM_PassAfterEdit(benchmark::State& state) {
    if (!Prepare(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the scene could not be built (build the content first)");
        return;
    }
    state.SetLabel(kSceneNames[Current.id]);
    Ship& ship = WorldShips.Ships[0];
    const float* eye = Current.viewer.shipPos;
    const int x = static_cast<int>(eye[0]), y = static_cast<int>(eye[1]);
    int z = static_cast<int>(eye[2]);
    Block* block = nullptr;
    GraphicBlock* graphic = nullptr;
    while (z > 0 && !LocateBlock(ship, x, y, z, block, graphic)) --z;
    SceneRows rows;
    double survey = 0.0, warm = 0.0;
    int rebuilt = 0;
    for (auto _ : state) {
        std::lock_guard<std::mutex> hold(WorldLock);
        RemoveBlockLocked(ship, x, y, z);
        PlaceBlockLocked(ship, Whole(rows.cube, rebuilt % 2 == 0 ? rows.glass : rows.steel), x, y, z);
        const auto start = std::chrono::steady_clock::now();
        RunBlockPass(Current.faces, Current.viewer);
        state.SetIterationTime(Seconds(start));
        survey += LastSightStats.surveyMs;
        rebuilt += LastPassStats.rebuilt;
        const auto again = std::chrono::steady_clock::now();
        RunBlockPass(Current.faces, Current.viewer);
        warm += Seconds(again);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["survey_ms"] = survey / n;
    state.counters["unchanged_pass_ms"] = warm / n * 1000.0;
    state.counters["rebuilt"] = rebuilt / n;
    Current.id = -1;  // the scene's lists were redone
}
BENCHMARK(BM_PassAfterEdit)
    ->Arg(kSmallHull)
    ->Arg(kReferenceHull)
    ->Arg(kSolidBox)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// --save-ships=DIR writes the three ships as ship files into DIR, to load them in
// the game (as saves/Default.sts) and count its frames there.
bool SaveShips(const std::string& folder) {
    const SceneRows rows;
    if (!rows.Complete()) return false;
    bool saved = true;
    for (SceneId id : {kSmallHull, kReferenceHull, kSolidBox}) {
        Ship built{};
        InitShip(built);
        if (!CreateRoot(built)) return false;
        const int blocks = BuildScene(id, built, rows);
        const std::string path = folder + (id == kSolidBox ? "/box" : "/hull") + std::to_string(blocks) + ".sts";
        saved = SaveShipFile(built, path.c_str()) && saved;
        std::printf("%s: %d blocks\n", path.c_str(), blocks);
        FreeShip(built);
    }
    return saved;
}

// The game reads config/ from its working directory: run in a fresh one
// that links the source tree's, removed again at the end.
std::filesystem::path EnterWorkingDirectory() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "quarnel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    fs::current_path(pattern);
    std::error_code error;
    fs::create_directory_symlink(fs::path(QUARNEL_SOURCE_DIR) / "config", "config", error);
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string flag = "--save-ships=";
    std::string shipFolder;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag.c_str(), flag.size()) == 0) {
            shipFolder = std::filesystem::absolute(argv[i] + flag.size()).string();
        }
    }
    const std::filesystem::path directory = EnterWorkingDirectory();
    if (directory.empty()) return 1;
    ErrorLogInit();
    ErrorLogToFile(false);
    GameOptions.screenWidth = kWidth;
    GameOptions.screenHeight = kHeight;
    const bool opened = InitGraphics() && LoadMaterialTable() != 0 && LoadComponentTable() != 0;
    if (opened && !shipFolder.empty()) {
        SaveShips(shipFolder);
    } else if (opened) {
        KeepCubeLists = true;  // every scene is drawn both ways
        VoxelListLimit = VoxelBufferCapacity();
        InitFreeVoxels();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code error;
    std::filesystem::current_path(directory.parent_path(), error);
    std::filesystem::remove_all(directory, error);
    return opened ? 0 : 1;
}
