#include "voxel/voxel_list.h"

#include <cstdlib>
#include <mutex>

#include "core/locks.h"
#include "defs/options.h"

VoxelList GameVoxelList;

void InitVoxelList(VoxelList* list) {
    std::free(list->producedFloats);
    std::free(list->producedBytes);
    std::free(list->publishedFloats);
    std::free(list->publishedBytes);
    std::free(list->visible);
    *list = VoxelList{};
    size_t capacity = GameOptions.voxelCapacity;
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
