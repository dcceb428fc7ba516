#include "render/frame.h"

#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "player/player.h"
#include "render/face_pass.h"
#include "render/gpu_buffers.h"
#include "render/renderer.h"
#include "render/skybox.h"
#include "voxel/camera.h"
#include "voxel/voxel_list.h"

Relaxed<uint8_t> FramesPerSecond{30};
Relaxed<int> DisplayRate{kUnknownDisplayRate};
SkyOrder FrameSkyOrder = SkyOrder::AfterOpaque;

namespace {

OverlayDrawer frameOverlay = nullptr;
std::atomic<bool> redrawRequested{true};
Player lastDrawnView{};
constexpr double kNever = std::numeric_limits<double>::infinity();
double clockRedrawTime = kNever;
double nextRenderStart = 0.0;

// The star box, after the opaque geometry: it shows only where nothing
// covers it (only compatibility mode has one).
void DrawSky(const Player& player) {
    if (!Renderer.compatibilityMode) return;
    glBindVertexArray(0);
    glUseProgram(0);
    glColor3f(0.0f, 1.0f, 1.0f);
    glLoadIdentity();
    glRotatef(-player.pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(-player.yaw, 0.0f, 1.0f, 0.0f);
    // The cube's corners are ordered for the winding the 2D layer leaves.
    glFrontFace(GL_CCW);
    DrawSkybox();
}

void UseCubeProgram(const Player& player, const float projectionView[16]) {
    glBindVertexArray(Gpu.vertexArray3d);
    glUseProgram(Gpu.program3d);
    glUniformMatrix4fv(Gpu.projectionModelUniform, 1, GL_FALSE, projectionView);
    glUniform3f(Gpu.camLocUniform, player.shipPos[0], player.shipPos[1], player.shipPos[2]);
    glFrontFace(GL_CW);
}

// The voxels of the uploaded list from float first up to float end as cubes.
// Without the instanced entry point there is no 3D pass; the rest of the
// frame still draws.
void DrawCubes(int32_t first, int32_t end) {
    if (end - first <= 3 || !Renderer.instancedDraw) return;
    glUniform1i(Gpu.instanceBaseUniform, first / 4);
    glDrawElementsInstanced(GL_TRIANGLE_STRIP, kCubeIndexCount, GL_UNSIGNED_BYTE, nullptr, (end - first) / 4);
    GlCheckpoint("Post3DRender");
}

// The faces of the player's ship first, then its other opaque voxels as
// cubes, the sky, and the rest in the order the pass put them: other ships,
// particles and the translucent voxels last, which blend over the sky.
void DrawScene(const Player& player, const VoxelList& list) {
    glEnable(GL_DEPTH_TEST);
    if (FrameSkyOrder == SkyOrder::First) DrawSky(player);
    glActiveTexture(GL_TEXTURE0);
    float view[16];
    float projectionView[16];
    ViewMatrix(player.pitch, player.yaw, view);
    MultiplyMatrices(Renderer.projection3d, view, projectionView);
    DrawFaces(projectionView, player.shipPos, list.drawnQuads);
    UseCubeProgram(player, projectionView);
    GlCheckpoint("PostRenderPrep");
    DrawCubes(0, list.drawnOpaqueCount);
    if (FrameSkyOrder == SkyOrder::AfterOpaque) {
        DrawSky(player);
        UseCubeProgram(player, projectionView);
    }
    DrawCubes(list.drawnOpaqueCount, list.drawnCount);
}

}  // namespace

int32_t UploadFloatCount(int32_t publishedCount, uint32_t bufferVoxels) {
    if (publishedCount <= 0) return 0;
    // The division drops an incomplete voxel at the end: 4003 floats are 1000 whole voxels, so
    // 4000 floats are sent, or 2000 when the buffers hold 500 voxels.
    const int64_t whole = publishedCount / 4;
    const int64_t voxels = whole < static_cast<int64_t>(bufferVoxels) ? whole : bufferVoxels;
    return static_cast<int32_t>(voxels * 4);
}

bool GpuLink(VoxelList& list) {
    if (list.uploaded) return true;
    GlCheckpoint("PreLink");
    const int32_t floats = UploadFloatCount(list.publishedCount, VoxelBufferCapacity());
    list.drawnCount = floats;
    list.drawnOpaqueCount = std::min(floats, list.publishedOpaqueCount);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_TEXTURE_BUFFER, Gpu.locationBuffer);
    glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(floats) * 4, list.publishedFloats);
    glActiveTexture(GL_TEXTURE1);
    glBindBuffer(GL_TEXTURE_BUFFER, Gpu.colourBuffer);
    glBufferSubData(GL_TEXTURE_BUFFER, 0, floats, list.publishedBytes);
    list.drawnQuads = UploadFaces(list.publishedFaces);
    GlCheckpoint("PostLink");
    list.uploaded = 1;
    RequestRedraw();
    return true;
}

void DrawFrame(const Player& player, const VoxelList& list) {
    GlCheckpoint("PreRender");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(player, list);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glFrontFace(GL_CCW);
    glBindVertexArray(Gpu.vertexArray2d);
    glUseProgram(Gpu.program2d);
    if (frameOverlay) frameOverlay(player);
    GlCheckpoint("Post2DRender");
}

void RequestRedraw() { redrawRequested = true; }

void RedrawAt(double time) {
    if (time < clockRedrawTime) clockRedrawTime = time;
}

bool FrameDue(const Player& view, double now) {
    const bool requested = redrawRequested.exchange(false);
    // The record is copied whole, so comparing its bytes tells any change.
    const bool changed = std::memcmp(&view, &lastDrawnView, sizeof(Player)) != 0;
    if (!requested && !changed && now < clockRedrawTime) return false;
    std::memcpy(static_cast<void*>(&lastDrawnView), &view, sizeof(Player));
    clockRedrawTime = kNever;  // the frame about to be drawn asks again
    return true;
}

double NextRenderDelay(double started, double now) {
    const double period = 1.0 / std::max(1, DisplayRate.load());
    if (started - nextRenderStart > period) nextRenderStart = started;
    nextRenderStart += period;
    return std::max(0.0, nextRenderStart - now);
}

void SetFrameOverlay(OverlayDrawer drawer) { frameOverlay = drawer; }
