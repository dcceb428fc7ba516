#include "render/textured_strip.h"

#include <GL/glew.h>

#include <cmath>

#include "render/gpu_buffers.h"
#include "render/renderer.h"
#include "voxel/camera.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

void DrawTexturedStrip(const float corners[16], float x, float y, float angle, uint32_t texture) {
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    DrawTintedStrip(corners, x, y, angle, texture, kWhite);
}

void DrawTintedStrip(const float corners[16], float x, float y, float angle, uint32_t texture, const float tint[4]) {
    const float radians = angle * kPi / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float model[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, 0.9f, 1};
    float matrix[16];
    MultiplyMatrices(Renderer.projection2d, model, matrix);
    glUniformMatrix4fv(glGetUniformLocation(Gpu.program2d, "Projection2DModel"), 1, GL_FALSE, matrix);
    glUniform4fv(Gpu.quadTintUniform, 1, tint);
    glBindBuffer(GL_ARRAY_BUFFER, Gpu.quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), corners, GL_DYNAMIC_DRAW);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The 3D pass culls back faces; a flat quad has no back worth hiding,
    // and a tilted or mirrored one must still show.
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    if (culling) glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (culling) glEnable(GL_CULL_FACE);
}
