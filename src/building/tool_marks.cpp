#include "building/tool_marks.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "building/box_tool.h"
#include "building/clipboard.h"
#include "building/symmetry.h"
#include "defs/material.h"
#include "player/player.h"

namespace {

// A mark is drawn as a cube around a point: PutVoxel takes the point less
// half a sixteenth.
constexpr float kHalfSixteenth = 1.0f / 32.0f;
constexpr float kEdgeSize = 1.5f;      // sixteenths
constexpr float kEdgeSpacing = 0.25f;  // blocks between two edge marks
constexpr float kPlaneSize = 0.8f;
constexpr float kPlaneClearance = 4.0f;  // squared blocks around the eye left bare
constexpr int kPlaneReach = 12;          // blocks of plane shown around the player

void Mark(std::vector<OverlayVoxel>& out, float x, float y, float z, float size, const uint8_t colour[4]) {
    out.push_back({x - kHalfSixteenth,
                   y - kHalfSixteenth,
                   z - kHalfSixteenth,
                   size,
                   {colour[0], colour[1], colour[2], colour[3]}});
}

// The twelve edges of the box of whole cells lo..hi.
void BoxEdges(std::vector<OverlayVoxel>& out, Cell lo, Cell hi, const uint8_t colour[4]) {
    const float from[3] = {static_cast<float>(lo.x), static_cast<float>(lo.y), static_cast<float>(lo.z)};
    const float to[3] = {hi.x + 1.0f, hi.y + 1.0f, hi.z + 1.0f};
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            float p[3];
            p[a] = corner & 1 ? to[a] : from[a];
            p[b] = corner & 2 ? to[b] : from[b];
            for (float t = from[axis]; t <= to[axis] + 0.001f; t += kEdgeSpacing) {
                p[axis] = t;
                Mark(out, p[0], p[1], p[2], kEdgeSize, colour);
            }
        }
    }
}

void DragMarks(const Player& snapshot, std::vector<OverlayVoxel>& out) {
    static constexpr uint8_t kFill[4] = {90, 230, 120, 255};
    static constexpr uint8_t kClear[4] = {240, 80, 60, 255};
    Cell from, to;
    bool fill;
    if (!DragCorners(snapshot, from, to, fill)) return;
    const Cell lo{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)};
    const Cell hi{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)};
    BoxEdges(out, lo, hi, fill ? kFill : kClear);
}

// Marks right at the eye would fill the view.
void PlaneMark(std::vector<OverlayVoxel>& out, const float p[3], const float eye[3], const uint8_t colour[4]) {
    const float dx = p[0] - eye[0], dy = p[1] - eye[1], dz = p[2] - eye[2];
    if (dx * dx + dy * dy + dz * dz < kPlaneClearance) return;
    Mark(out, p[0], p[1], p[2], kPlaneSize, colour);
}

// A grid of lines one block apart on the plane, around the player.
void PlaneMarks(const MirrorPlanes& planes, const Player& snapshot, std::vector<OverlayVoxel>& out) {
    static constexpr uint8_t kColours[3][4] = {{255, 90, 90, 200}, {90, 255, 90, 200}, {90, 140, 255, 200}};
    for (int axis = 0; axis < 3; ++axis) {
        if (!planes.on[axis]) continue;
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        const float ca = std::floor(snapshot.shipPos[a]), cb = std::floor(snapshot.shipPos[b]);
        float p[3];
        p[axis] = planes.through[axis] + 0.5f;
        for (int i = -kPlaneReach; i <= kPlaneReach; ++i)
            for (float t = -kPlaneReach; t <= kPlaneReach; t += 0.5f) {
                p[a] = ca + i, p[b] = cb + t;
                PlaneMark(out, p, snapshot.shipPos, kColours[axis]);
                p[a] = ca + t, p[b] = cb + i;
                PlaneMark(out, p, snapshot.shipPos, kColours[axis]);
            }
    }
}

// The selection's edges, and the clipboard at the aim: one translucent
// whole-block voxel of each block's material colour.
void PasteMarks(const Player& snapshot, std::vector<OverlayVoxel>& out) {
    static constexpr uint8_t kSelection[4] = {250, 220, 60, 255};
    static constexpr float kPreviewSize = 15.0f;
    std::lock_guard<std::mutex> hold(ToolLock);
    if (Paste.selecting) {
        Cell end = Paste.selectStart;
        if (!(snapshot.aimFlags[1] & AimInvalidBit))
            end = Cell{snapshot.hitCell[0], snapshot.hitCell[1], snapshot.hitCell[2]};
        const Cell s = Paste.selectStart;
        BoxEdges(out, Cell{std::min(s.x, end.x), std::min(s.y, end.y), std::min(s.z, end.z)},
                 Cell{std::max(s.x, end.x), std::max(s.y, end.y), std::max(s.z, end.z)}, kSelection);
    } else if (Paste.selected) {
        BoxEdges(out, Paste.selectLo, Paste.selectHi, kSelection);
    }
    Cell origin;
    if (!Paste.pasting || !PasteOrigin(snapshot, origin)) return;
    for (const ClipBlock& block : Copied.blocks) {
        const MaterialDef& material = MaterialRow(block.state.material);
        const uint8_t colour[4] = {material.red, material.green, material.blue, 110};
        Mark(out, origin.x + block.dx + 0.5f, origin.y + block.dy + 0.5f, origin.z + block.dz + 0.5f, kPreviewSize,
             colour);
    }
}

}  // namespace

void BuildToolMarks(const Player& snapshot, std::vector<OverlayVoxel>& out) {
    DragMarks(snapshot, out);
    PlaneMarks(MirrorPlanesNow(), snapshot, out);
    PasteMarks(snapshot, out);
}

void InitBuildingTools() { SetToolOverlaySource(BuildToolMarks); }
