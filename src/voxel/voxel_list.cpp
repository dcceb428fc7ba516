#include "voxel/voxel_list.h"

#include <cstdlib>
#include <mutex>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/options.h"

VoxelList GameVoxelList;
Relaxed<uint32_t> VoxelListLimit{0};
Relaxed<uint32_t> VoxelCapacity{kStartVoxelCapacity};

int64_t VoxelListFloatLimit() {
    const uint32_t limit = VoxelListLimit;
    return 4 * static_cast<int64_t>(limit != 0 ? limit : GameOptions.maxVoxels.load());
}

void InitVoxelList(VoxelList* list) {
    std::free(list->producedFloats);
    std::free(list->producedBytes);
    std::free(list->publishedFloats);
    std::free(list->publishedBytes);
    std::free(list->visible);
    *list = VoxelList{};
    VoxelCapacity = kStartVoxelCapacity;
    size_t capacity = VoxelCapacity;
    list->producedFloats = static_cast<float*>(std::calloc(capacity, sizeof(float)));
    list->producedBytes = static_cast<uint8_t*>(std::calloc(capacity, 1));
    list->publishedFloats = static_cast<float*>(std::calloc(capacity, sizeof(float)));
    list->publishedBytes = static_cast<uint8_t*>(std::calloc(capacity, 1));
}

void PublishVoxelList(VoxelList* list) {
    float* floats = list->producedFloats;
    uint8_t* bytes = list->producedBytes;
    list->producedFloats = list->publishedFloats;
    list->producedBytes = list->publishedBytes;
    std::lock_guard<std::mutex> hold(GpuLinkLock);
    list->publishedFloats = floats;
    list->publishedBytes = bytes;
    list->uploaded = 0;
    list->publishedCount = list->producedCount;
}

namespace {

// realloc that keeps the old block when memory runs out.
template <typename T>
void Reallocate(T*& array, size_t bytes) {
    void* grown = std::realloc(array, bytes);
    if (grown == nullptr) {
        LogError("Could not allocate the voxel list");
        return;
    }
    array = static_cast<T*>(grown);
}

}  // namespace

void ResizeProduction(VoxelList* list) {
    const size_t capacity = VoxelCapacity;
    Reallocate(list->producedFloats, capacity * sizeof(float));
    Reallocate(list->producedBytes, capacity);
}

void GrowProduction(VoxelList* list, uint32_t floats) {
    VoxelCapacity = VoxelCapacity + floats;
    ResizeProduction(list);
}
