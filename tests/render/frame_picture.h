// The picture the game draws of a scene, for the picture tests of the
// render folder: the real pass, upload and frame into the window's back
// buffer, read back as RGBA rows from the bottom.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/free_voxels.h"
#include "core/locks.h"
#include "defs/options.h"
#include "player/player.h"
#include "render/frame.h"
#include "render/gpu_buffers.h"
#include "render/window.h"
#include "voxel/detail_control.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/ship_list.h"

// Opens the game's window at width x height without multisampling, with an
// empty ship list and voxel list, the state a picture test starts from; the
// other options stay as the caller set them.
inline bool OpenPictureWindow(int width, int height) {
    GameOptions.screenWidth = width;
    GameOptions.screenHeight = height;
    GameOptions.antiAliasing = 0;
    ResetDetailControl();
    if (!InitGraphics()) return false;
    VoxelListLimit = VoxelBufferCapacity();
    if (!StartShipList()) return false;
    InitVoxelList(&GameVoxelList);
    InitFreeVoxels();
    return true;
}

// One pass (which rebuilds what changed), one upload, two frames (the first
// sets the state the next relies on), then the back buffer.
inline std::vector<uint8_t> DrawPicture(const Player& viewer, int width, int height) {
    {
        std::lock_guard<std::mutex> hold(WorldLock);
        RunBlockPass(GameVoxelList, viewer);
    }
    {
        std::lock_guard<std::mutex> hold(GpuLinkLock);
        GpuLink(GameVoxelList);
    }
    DrawFrame(viewer, GameVoxelList);
    DrawFrame(viewer, GameVoxelList);
    glFinish();
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Writes a picture as a binary PPM file, top row first, to look at.
inline void SavePicture(const std::vector<uint8_t>& pixels, int width, int height, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) std::fwrite(&pixels[(static_cast<size_t>(y) * width + x) * 4], 1, 3, file);
    }
    std::fclose(file);
}
