/*
 * Tests axis-aligned boxes against the camera planes by counting, for each plane, the corners on
 * its positive side. Both box tests share that count and differ only in how they judge it.
 * ComputeFrustumPlanes has to run first in a pass, because the tests read the shared PassFrustum.
 */
#include "voxel/frustum.h"

#include "player/player.h"

FrustumPlanes PassFrustum;

void ComputeFrustumPlanes(const Player& snapshot) {
    float matrix[16];
    CurrentProjectionView(snapshot.pitch, snapshot.yaw, matrix);
    PlanesFromMatrix(matrix, &PassFrustum);
}

namespace {

// Corners above 0 on each plane, 0 to 8.
void CountCornersAbove(int16_t minX, int16_t minY, int16_t minZ, int16_t maxX, int16_t maxY, int16_t maxZ, float vx,
                       float vy, float vz, int above[6]) {
    const float xs[2] = {minX - vx, maxX - vx};
    const float ys[2] = {minY - vy, maxY - vy};
    const float zs[2] = {minZ - vz, maxZ - vz};
    for (int p = 0; p < 6; ++p) {
        const float* plane = PassFrustum.plane[p];
        int count = 0;
        for (float x : xs) {
            for (float y : ys) {
                for (float z : zs) {
                    // A corner exactly on a plane does not count as above it.
                    if (plane[0] * x + plane[1] * y + plane[2] * z + plane[3] > 0.0f) ++count;
                }
            }
        }
        above[p] = count;
    }
}

}  // namespace

int BoxInFrustum(int16_t minX, int16_t minY, int16_t minZ, int16_t maxX, int16_t maxY, int16_t maxZ, float viewerX,
                 float viewerY, float viewerZ) {
    int above[6];
    CountCornersAbove(minX, minY, minZ, maxX, maxY, maxZ, viewerX, viewerY, viewerZ, above);
    for (int count : above) {
        // A box past an edge of the frustum can still pass, when no single plane has all its
        // corners behind it, so 1 means only possibly visible.
        if (count == 0) return 0;
    }
    return 1;
}

int BoxFrustumClass(int16_t minX, int16_t minY, int16_t minZ, int16_t maxX, int16_t maxY, int16_t maxZ, float viewerX,
                    float viewerY, float viewerZ) {
    int above[6];
    CountCornersAbove(minX, minY, minZ, maxX, maxY, maxZ, viewerX, viewerY, viewerZ, above);
    bool whole = true;
    for (int count : above) {
        if (count == 0) return 0;
        // Counts of 8, 8, 8, 8, 8, 5 give 1.
        if (count != 8) whole = false;
    }
    return whole ? 2 : 1;
}
