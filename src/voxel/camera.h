// The camera, free of GL: the projection and view matrices that the drawn
// frame loads and the frustum planes that the voxel pass culls with. Both
// come from the same functions, so what the pass keeps is what the frame
// shows. Matrices are 16 floats, column-major: element (row r, column c) is
// m[4c + r].
#pragma once

#include <cstdint>

#include "core/relaxed.h"

constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 10000.0f;
constexpr float kDegreesToRadians = 0.017453292f;

// Standard perspective projection: vertical field of view in degrees,
// aspect width / height, near 0.1, far 10000. A zero height counts as 1.
void ProjectionMatrix(float fovDegrees, uint16_t width, uint16_t height, float out[16]);

// Rotation by minus the pitch about x times rotation by minus the yaw about
// y, in degrees. No translation: the camera position goes to the shader.
void ViewMatrix(float pitchDegrees, float yawDegrees, float out[16]);

// out = a x b (a on the left). out may not alias a or b.
void MultiplyMatrices(const float a[16], const float b[16], float out[16]);

// Projection times view from the player's angles, the field of view and the
// window size.
void ProjectionViewMatrix(float pitchDegrees, float yawDegrees, float fovDegrees, uint16_t width, uint16_t height,
                          float out[16]);

// The window's size the pass culls for, in the window's units: the window's
// resize handler passes it in (SetViewSize), the voxel pass reads it on its
// worker thread.
struct ViewSize {
    Relaxed<uint16_t> width{1024};
    Relaxed<uint16_t> height{768};
};
extern ViewSize PassViewSize;
void SetViewSize(uint16_t width, uint16_t height);

// The same from the FOV option and the view size: what both the pass and
// the frame use.
void CurrentProjectionView(float pitchDegrees, float yawDegrees, float out[16]);

// Six planes (a, b, c, d), not normalised. Their value at a point p relative
// to the viewer is a*px + b*py + c*pz + d. The small offsets added to d widen
// the left, right, bottom and top planes so blocks at the screen edge are
// kept.
struct FrustumPlanes {
    float plane[6][4];
};

// Planes from a projection-times-view matrix: with row Ri, 0: R3-R0 (+7),
// 1: R3+R0 (+7), 2: R3+R1 (+10), 3: R3-R1 (+9), 4: R3-R2, 5: R3+R2.
void PlanesFromMatrix(const float m[16], FrustumPlanes* out);
