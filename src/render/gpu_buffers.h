// The GPU objects of the voxel and 2D passes: the two buffer textures that
// carry every drawn voxel, the cube the voxels are instances of, the 2D
// quad, and the programs that draw them. Created once at start-up, never
// resized or deleted.
#pragma once

#include <cstdint>

struct GpuObjects {
    uint32_t program3d;       // MainVertShader + MainFragShader
    uint32_t program2d;       // 2DVertShader + 2DFragShader
    uint32_t vertexArray3d;   // cube attribute and index bindings
    uint32_t vertexArray2d;   // quad attribute binding
    uint32_t cubeVertices;    // 11 vertices of 3 floats, static
    uint32_t cubeIndices;     // 14 unsigned bytes, one triangle strip
    uint32_t locationBuffer;  // one RGBA32F texel per voxel, texture unit 0
    uint32_t locationTexture;
    uint32_t colourBuffer;  // one RGBA8 texel per voxel, texture unit 1
    uint32_t colourTexture;
    uint32_t quadBuffer;             // four corners of four floats, refilled per quad
    int32_t projectionModelUniform;  // "ProjectionModel" of the 3D program
    int32_t camLocUniform;           // "CamLoc" of the 3D program
    int32_t instanceBaseUniform;     // "InstanceBase" of the 3D program
    int32_t quadTintUniform;         // "QuadTint" of the 2D program
    uint32_t locationBytes;          // what the two voxel buffers hold
    uint32_t colourBytes;
};

extern GpuObjects Gpu;

// One voxel cube is 1/16 of a block wide: every coordinate is +-1/32.
constexpr int kCubeVertexCount = 11;
constexpr int kCubeIndexCount = 14;
extern const float kCubeVertexData[kCubeVertexCount * 3];
extern const uint8_t kCubeIndexData[kCubeIndexCount];

struct VoxelBufferSizes {
    uint32_t locationBytes;
    uint32_t colourBytes;
    uint32_t maxVoxels;  // MaxVoxels after the driver limit
};

// 33,000,000 location bytes up to 2,000,000 MaxVoxels, else 19.2 bytes per
// voxel (16 and a fifth spare); never above the driver limit, which then
// allows limit / 16 voxels. Colour bytes are a quarter.
VoxelBufferSizes ComputeVoxelBufferSizes(uint32_t maxVoxels, uint32_t driverLimit);

// Voxels the buffers hold: what an upload may send at most.
inline uint32_t VoxelBufferCapacity() { return Gpu.locationBytes / 16; }

// Sizes the buffers from MaxVoxels and GL_MAX_TEXTURE_BUFFER_SIZE, creates
// both buffers and their textures on units 0 and 1. The option stays as the
// player set it; what the buffers hold is VoxelBufferCapacity.
void InitTextureBuffers(uint32_t driverLimit);
