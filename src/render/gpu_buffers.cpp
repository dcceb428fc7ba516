#include "render/gpu_buffers.h"

#include <GL/glew.h>

#include "core/error_log.h"
#include "defs/options.h"
#include "render/renderer.h"

GpuObjects Gpu;

namespace {
constexpr float P = 0.03125f;
constexpr float M = -0.03125f;
}  // namespace

// Vertices 8, 9 and 10 repeat 0, 5 and 2.
const float kCubeVertexData[kCubeVertexCount * 3] = {
    P, P, P, P, M, P, M, M, P, M, P, P, P, P, M, P, M, M, M, M, M, M, P, M, P, P, P, P, M, M, M, M, P,
};

// One strip of 14 indices makes 12 triangles, two for each side of the cube. The byte type must
// match the index type given to the instanced draw.
const uint8_t kCubeIndexData[kCubeIndexCount] = {3, 7, 6, 9, 10, 1, 0, 5, 4, 7, 8, 3, 2, 6};

VoxelBufferSizes ComputeVoxelBufferSizes(uint32_t maxVoxels, uint32_t driverLimit) {
    // A location takes 16 bytes, so this covers 2000000 voxels (32000000 bytes) with a little to
    // spare. Larger counts get 19.2 bytes per voxel: 3000000 voxels ask for about 57.6 million.
    // The sum is 64-bit because a large count would overflow 32 bits.
    uint64_t wanted = 33000000;
    if (maxVoxels > 2000000) {
        wanted = static_cast<uint64_t>(static_cast<double>(maxVoxels) * static_cast<double>(19.2f));
    }
    VoxelBufferSizes sizes{};
    sizes.maxVoxels = maxVoxels;
    if (wanted > driverLimit) {
        sizes.locationBytes = driverLimit;
        // The voxel count follows from the limit: 16000000 bytes hold 1000000 voxels, with 4000000
        // bytes of colour.
        sizes.maxVoxels = driverLimit / 16;
    } else {
        sizes.locationBytes = static_cast<uint32_t>(wanted);
    }
    sizes.colourBytes = sizes.locationBytes / 4;
    return sizes;
}

namespace {

void StepCheckpoint(const char* const* labels, int step) {
    if (labels) GlCheckpoint(labels[step]);
}

// One buffer and its buffer texture on the active unit, with a checkpoint
// after every call when labels are given.
void CreateVoxelBuffer(uint32_t bytes, GLenum format, GLuint* buffer, GLuint* texture, const char* const* labels) {
    glGenBuffers(1, buffer);
    StepCheckpoint(labels, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, *buffer);
    StepCheckpoint(labels, 1);
    // Only reserves storage; the contents are undefined until GpuLink writes them.
    glBufferData(GL_TEXTURE_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    StepCheckpoint(labels, 2);
    glGenTextures(1, texture);
    StepCheckpoint(labels, 3);
    glBindTexture(GL_TEXTURE_BUFFER, *texture);
    StepCheckpoint(labels, 4);
    glTexBuffer(GL_TEXTURE_BUFFER, format, *buffer);
    StepCheckpoint(labels, 5);
}

}  // namespace

void InitTextureBuffers(uint32_t driverLimit) {
    const VoxelBufferSizes sizes = ComputeVoxelBufferSizes(GameOptions.maxVoxels, driverLimit);
    LogInfoInt("MaxMaxVoxels:", static_cast<int>(driverLimit / 16));
    Gpu.locationBytes = sizes.locationBytes;
    Gpu.colourBytes = sizes.colourBytes;
    GlCheckpoint("TextureBufferInit0");
    glActiveTexture(GL_TEXTURE0);
    GlCheckpoint("TextureBufferInit1");
    static const char* const kLocationLabels[6] = {"TextureBufferInit2", "TextureBufferInit3", "TextureBufferInit4",
                                                   "TextureBufferInit5", "TextureBufferInit6", "TextureBufferInit7"};
    CreateVoxelBuffer(sizes.locationBytes, GL_RGBA32F, &Gpu.locationBuffer, &Gpu.locationTexture, kLocationLabels);
    glActiveTexture(GL_TEXTURE1);
    CreateVoxelBuffer(sizes.colourBytes, GL_RGBA8, &Gpu.colourBuffer, &Gpu.colourTexture, nullptr);
    GlCheckpoint("TextureBufferInitFin");
}
