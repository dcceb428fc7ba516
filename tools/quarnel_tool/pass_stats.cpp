// quarnel-tool pass-stats: what the visible-voxel pass makes of a ship with
// the viewer at the centre of its box looking along -z, every option at its
// default: one cold pass (caches missing), then one warm pass (all built).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "command.h"
#include "core/error_log.h"
#include "core/locks.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "io/ship_file.h"
#include "player/player.h"
#include "render/gpu_buffers.h"
#include "voxel/block_cache.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/ship.h"
#include "world/ship_list.h"

static double TimedPass(const Player& viewer) {
    const auto start = std::chrono::steady_clock::now();
    RunBlockPass(GameVoxelList, viewer);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

static int PassStats(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: quarnel-tool pass-stats SHIP.sts\n");
        return 1;
    }
    ErrorLogToFile(false);
    GameOptions = Options{};
    if (LoadMaterialTable() == 0 || LoadComponentTable() == 0) {
        std::fprintf(stderr, "pass-stats: the definitions in config/ cannot be loaded\n");
        return 1;
    }
    if (!StartShipList() || !LoadShipFile(WorldShips.Ships[0], args[0].c_str()) ||
        WorldShips.Ships[0].Summary == nullptr) {
        std::fprintf(stderr, "pass-stats: cannot read %s as a ship file\n", args[0].c_str());
        return 1;
    }
    // No GPU here: the list may be as long as buffers sized for MaxVoxels hold.
    VoxelListLimit = ComputeVoxelBufferSizes(GameOptions.maxVoxels, UINT32_MAX).locationBytes / 16;
    InitVoxelList(&GameVoxelList);
    Player viewer{};
    InitPlayer(viewer);
    viewer.aimFlags[0] |= PreviewSuppressedBit;
    const ShipSummary& box = *WorldShips.Ships[0].Summary;
    viewer.shipPos[0] = (box.MinX + box.MaxX + 1) * 0.5f;
    viewer.shipPos[1] = (box.MinY + box.MaxY + 1) * 0.5f;
    viewer.shipPos[2] = (box.MinZ + box.MaxZ + 1) * 0.5f;

    std::lock_guard<std::mutex> hold(WorldLock);
    const double cold = TimedPass(viewer);
    const int rebuilt = LastPassStats.rebuilt;
    RebuildShipCaches(WorldShips.Ships[0], viewer);
    // Two passes untimed, so that both halves of the list have grown to size
    // and been written once: the timed pass then costs what every later one does.
    TimedPass(viewer);
    TimedPass(viewer);
    const double warm = TimedPass(viewer);
    std::printf("visible: %d\n", LastPassStats.visible);
    // A hull is drawn as merged faces and its translucent and loose parts as
    // voxels: both counts say what the frame gets.
    std::printf("voxels: %d\n", GameVoxelList.publishedCount / 4);
    std::printf("faces: %d\n", GameVoxelList.publishedFaces.Quads());
    std::printf("face_texels: %zu\n", GameVoxelList.publishedFaces.texels.size());
    std::printf("full_res_blocks: %d\n", LastPassStats.fullResolution);
    std::printf("rebuilt: %d\n", rebuilt);
    std::printf("ms_cold: %.3f\n", cold);
    std::printf("ms_warm: %.3f\n", warm);
    return 0;
}

QUARNEL_TOOL_COMMAND(pass_stats, "pass-stats", "SHIP.sts  one cold and one warm voxel pass from the ship's centre",
                     PassStats);
