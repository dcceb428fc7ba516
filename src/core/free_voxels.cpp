/*
 * Keeps the live voxels packed at the front of a vector whose size serves as capacity, with count
 * marking where they end. Appending grows the vector by whole steps; ageing compacts it and gives
 * steps back. Each function that touches the list holds FreeVoxelLock throughout.
 */
#include "core/free_voxels.h"

FreeVoxelList FreeVoxels;
std::mutex FreeVoxelLock;

void InitFreeVoxels() {
    std::lock_guard<std::mutex> hold(FreeVoxelLock);
    FreeVoxels.voxels.assign(FreeVoxelStep, FreeVoxel{});
    FreeVoxels.count = 0;
}

void AppendFreeVoxel(const FreeVoxel& voxel) {
    std::lock_guard<std::mutex> hold(FreeVoxelLock);
    FreeVoxelList& list = FreeVoxels;
    list.count += 1;
    // Compared as signed: a list below 4 records of capacity grows too.
    if (static_cast<int64_t>(list.count) > static_cast<int64_t>(list.voxels.size()) - 4) {
        // At capacity 4096 a count of 4092 still fits, and 4093 grows it to 8192.
        list.voxels.resize(list.voxels.size() + FreeVoxelStep);
    }
    list.voxels[list.count - 1] = voxel;
}

void AppendDebugMarker(float x, float y, float z) {
    AppendFreeVoxel(FreeVoxel{x, y, z, 0.0f, 0.0f, 0.0f, 255, 255, 255, 120});
}

void AgeFreeVoxels() {
    std::lock_guard<std::mutex> hold(FreeVoxelLock);
    FreeVoxelList& list = FreeVoxels;
    if (list.count == 0) return;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < list.count; ++i) {
        FreeVoxel voxel = list.voxels[i];
        // Life is tested before it is lowered, so a voxel reaching 0 stays until the next pass.
        if (voxel.life == 0) continue;
        voxel.life -= 1;
        // kept never runs ahead of i, so compacting in place overwrites no unread record.
        list.voxels[kept++] = voxel;
    }
    list.count = kept;
    // With 100 live records, 12288 shrinks to 8192, then 4096, and stops there because 0 is not
    // above 100.
    size_t capacity = list.voxels.size();
    while (capacity >= FreeVoxelStep && capacity - FreeVoxelStep > list.count) capacity -= FreeVoxelStep;
    if (capacity != list.voxels.size()) {
        list.voxels.resize(capacity);
        list.voxels.shrink_to_fit();
    }
}
