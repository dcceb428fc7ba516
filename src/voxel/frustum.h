// Culling for the voxel pass: the six frustum planes of the current camera
// and the box and point tests on them. All tests take positions relative to
// the viewer, because the view matrix holds no translation.
#pragma once

#include <cstdint>

#include "voxel/camera.h"

struct Player;

// The planes of the current pass; only the pass writes them.
extern FrustumPlanes PassFrustum;

// Fills PassFrustum from the camera of the player snapshot (its pitch and
// yaw, FOV and the window size), the same matrix the frame is drawn with.
void ComputeFrustumPlanes(const Player& snapshot);

// 0 when some plane has all eight corners (relative to the viewer) at or
// below 0, else 1.
int BoxInFrustum(int16_t minX, int16_t minY, int16_t minZ, int16_t maxX, int16_t maxY, int16_t maxZ, float viewerX,
                 float viewerY, float viewerZ);
// 0 outside (as BoxInFrustum), 2 when all corners are above 0 on every
// plane, 1 otherwise.
int BoxFrustumClass(int16_t minX, int16_t minY, int16_t minZ, int16_t maxX, int16_t maxY, int16_t maxZ, float viewerX,
                    float viewerY, float viewerZ);

// The per-block test: the block at (x, y, z) survives unless some plane's
// value at (x + 1, y + 1, z) - viewer is -2 or less.
inline bool BlockInFrustum(const FrustumPlanes& planes, float px, float py, float pz) {
    for (const auto& p : planes.plane) {
        if (p[0] * px + p[1] * py + p[2] * pz + p[3] <= -2.0f) return false;
    }
    return true;
}
