// Getting the voxel pass's list to the screen: the upload into the voxel
// buffers, the drawing of one frame (skybox, the ship's faces, the other
// voxels as instanced cubes, then the 2D layer), when a frame is due and how
// often the render step runs. Main thread.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

struct Player;
struct VoxelList;

// Frames drawn in the last second, published by the once-a-second step and
// shown by the HUD's frame counter.
extern Relaxed<uint8_t> FramesPerSecond;

// Uploads the published list when it is new (the caller holds GpuLinkLock):
// at most what the voxel buffers hold, a whole number of voxels. Sets
// drawnCount and uploaded. Answers true.
bool GpuLink(VoxelList& list);

// Floats of a published count that an upload sends: whole voxels, no more
// than the buffers hold.
int32_t UploadFloatCount(int32_t publishedCount, uint32_t bufferVoxels);

// When a frame draws the star box: after the opaque geometry of the
// player's ship, so that covered sky costs nothing (what the game does), or
// first, under everything (the older order, kept to compare the pictures).
enum class SkyOrder : uint8_t { AfterOpaque, First };
extern SkyOrder FrameSkyOrder;

// Draws one frame from the player's position and view angles and the
// uploaded voxels (drawnCount). The caller presents it.
void DrawFrame(const Player& player, const VoxelList& list);

// Something on screen may have changed (an upload, an input event, an
// animation step of the interface): the next render step draws a frame.
// Any thread.
void RequestRedraw();

// What the interface shows by the clock (a blinking text cursor, a note that
// expires, the frame counter) changes at time (PlatformSeconds): a frame is
// due then. Called while drawing a frame; the earliest time asked for since
// the last frame counts. Main thread.
void RedrawAt(double time);

// Whether the render step draws a frame for this view at time now: a
// redraw was requested, the player record differs from the one of the last
// frame, or a time asked for by RedrawAt has come. An unchanged picture is
// never drawn again. Answering true counts as drawing. Main thread.
bool FrameDue(const Player& view, double now);

// Frames presented per second at most: the display's refresh rate, or
// kUnknownDisplayRate when the display does not give one. Set when the
// window opens.
constexpr int kUnknownDisplayRate = 64;
extern Relaxed<int> DisplayRate;

// The render step's delay after a run that started at started, as the
// scheduler measures it from now (the end of the run): runs start on a
// steady grid of 1/DisplayRate s however long each took, so drawing does not
// lengthen the period; a run later than a whole period starts the grid
// afresh instead of catching up. Main thread.
double NextRenderDelay(double started, double now);

// The 2D layer: the menu or the HUD, drawn with the 2D program bound and
// depth testing off. Set by the interface once it exists; until then frames
// have no 2D layer.
using OverlayDrawer = void (*)(const Player& player);
void SetFrameOverlay(OverlayDrawer drawer);
