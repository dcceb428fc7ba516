#include "voxel/camera.h"

#include <cmath>

#include "defs/options.h"

ViewSize PassViewSize;

void ProjectionMatrix(float fovDegrees, uint16_t width, uint16_t height, float out[16]) {
    float aspect = static_cast<float>(width) / static_cast<float>(height == 0 ? 1 : height);
    float f = 1.0f / std::tan(fovDegrees * kDegreesToRadians * 0.5f);
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    out[0] = f / aspect;
    out[5] = f;
    // Entries 10 and 14 set the depth range: after division by w, which entry 11 makes -z, a point
    // at z = -0.1 lands on -1 and one at -10000 on 1.
    out[10] = (kFarPlane + kNearPlane) / (kNearPlane - kFarPlane);
    out[11] = -1.0f;
    out[14] = 2.0f * kFarPlane * kNearPlane / (kNearPlane - kFarPlane);
}

void ViewMatrix(float pitchDegrees, float yawDegrees, float out[16]) {
    float a = -pitchDegrees * kDegreesToRadians;
    float b = -yawDegrees * kDegreesToRadians;
    float ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // Each group of four is a column. A vector is turned by the yaw first, then the pitch: with
    // yaw 90 and pitch 0, (1, 0, 0) becomes (0, 0, 1), behind the viewer.
    const float m[16] = {cb, sa * sb,  -ca * sb, 0.0f, 0.0f, ca,   sa,   0.0f,
                         sb, -sa * cb, ca * cb,  0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 16; ++i) out[i] = m[i];
}

void MultiplyMatrices(const float a[16], const float b[16], float out[16]) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = sum;
        }
    }
}

void ProjectionViewMatrix(float pitchDegrees, float yawDegrees, float fovDegrees, uint16_t width, uint16_t height,
                          float out[16]) {
    float projection[16];
    float view[16];
    ProjectionMatrix(fovDegrees, width, height, projection);
    ViewMatrix(pitchDegrees, yawDegrees, view);
    MultiplyMatrices(projection, view, out);
}

void SetViewSize(uint16_t width, uint16_t height) {
    PassViewSize.width = width;
    PassViewSize.height = height;
}

void CurrentProjectionView(float pitchDegrees, float yawDegrees, float out[16]) {
    ProjectionViewMatrix(pitchDegrees, yawDegrees, static_cast<float>(GameOptions.fov.load()), PassViewSize.width,
                         PassViewSize.height, out);
}

void PlanesFromMatrix(const float m[16], FrustumPlanes* out) {
    // Row i of m is (m[i], m[4+i], m[8+i], m[12+i]).
    static const int kRow[6] = {0, 0, 1, 1, 2, 2};
    static const float kSign[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    static const float kWiden[6] = {7.0f, 7.0f, 10.0f, 9.0f, 0.0f, 0.0f};
    for (int p = 0; p < 6; ++p) {
        for (int c = 0; c < 4; ++c) {
            out->plane[p][c] = m[4 * c + 3] + kSign[p] * m[4 * c + kRow[p]];
        }
        // Without translation the side planes have d = 0 before this, so at the viewer itself they
        // give 7, 7, 10 and 9; near and far are not widened.
        out->plane[p][3] += kWiden[p];
    }
}
