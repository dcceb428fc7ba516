#include "voxel/voxel_list.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/options.h"

VoxelList GameVoxelList;
Relaxed<uint32_t> VoxelListLimit{0};
Relaxed<uint32_t> VoxelCapacity{kStartVoxelCapacity};

int64_t VoxelListFloatLimit() {
    // Read once, so that the zero test and the result use the same value. Widening comes before
    // the multiplication: a limit of 2^30 voxels gives 2^32 floats, too many for 32 bits.
    const uint32_t limit = VoxelListLimit;
    return 4 * static_cast<int64_t>(limit != 0 ? limit : GameOptions.maxVoxels.load());
}

void InitVoxelList(VoxelList* list) {
    std::free(list->producedFloats);
    std::free(list->producedBytes);
    std::free(list->publishedFloats);
    std::free(list->publishedBytes);
    // The reset below leaves visible null with a capacity of 0; BuildVisibleList allocates it when
    // it first runs.
    std::free(list->visible);
    *list = VoxelList{};
    VoxelCapacity = kStartVoxelCapacity;
    size_t capacity = VoxelCapacity;
    list->producedFloats = static_cast<float*>(std::calloc(capacity, sizeof(float)));
    list->producedBytes = static_cast<uint8_t*>(std::calloc(capacity, 1));
    list->publishedFloats = static_cast<float*>(std::calloc(capacity, sizeof(float)));
    list->publishedBytes = static_cast<uint8_t*>(std::calloc(capacity, 1));
}

namespace {

// memcmp of n bytes; an empty array may have no storage at all.
bool SameBytes(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

template <typename T>
bool SameVectors(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size() * sizeof(T));
}

// Whether the pass made exactly the list already published: handing it over
// again would only make the renderer draw the same picture once more.
bool SameAsPublished(const VoxelList& list) {
    const size_t floats = static_cast<size_t>(list.producedCount);
    return list.producedCount == list.publishedCount &&
           SameBytes(list.producedFloats, list.publishedFloats, floats * sizeof(float)) &&
           list.producedOpaqueCount == list.publishedOpaqueCount &&
           SameBytes(list.producedBytes, list.publishedBytes, floats) &&
           SameVectors(list.producedFaces.vertices, list.publishedFaces.vertices) &&
           SameVectors(list.producedFaces.texels, list.publishedFaces.texels);
}

}  // namespace

void PublishVoxelList(VoxelList* list) {
    if (SameAsPublished(*list)) return;
    float* floats = list->producedFloats;
    uint8_t* bytes = list->producedBytes;
    list->producedFloats = list->publishedFloats;
    list->producedBytes = list->publishedBytes;
    std::lock_guard<std::mutex> hold(GpuLinkLock);
    list->publishedFloats = floats;
    list->publishedBytes = bytes;
    std::swap(list->producedFaces, list->publishedFaces);
    list->uploaded = 0;
    list->publishedCount = list->producedCount;
    list->publishedOpaqueCount = list->producedOpaqueCount;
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
    // The pair taken back by the last swap may date from before a growth, so it has to be brought
    // up to the current capacity before a pass writes to it.
    const size_t capacity = VoxelCapacity;
    Reallocate(list->producedFloats, capacity * sizeof(float));
    Reallocate(list->producedBytes, capacity);
}

void GrowProduction(VoxelList* list, uint32_t floats) {
    VoxelCapacity = VoxelCapacity + floats;
    ResizeProduction(list);
}
