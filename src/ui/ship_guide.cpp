#include "ui/ship_guide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "core/locks.h"
#include "defs/options.h"
#include "player/player.h"
#include "render/draw2d.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "render/text.h"
#include "ui/tutorial.h"
#include "voxel/camera.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

// Seconds of one motion step, whose move the speed is measured over.
constexpr float kMotionStep = 0.033f;
// The HUD's green terminal text.
constexpr uint32_t kGuideColour = PackColour(0, 230, 0);
constexpr float kGuideTextSize = 30.0f;
constexpr uint8_t kArrowLeft = 7;
constexpr uint8_t kArrowRight = 9;
constexpr uint8_t kArrowUp = 15;
constexpr uint8_t kArrowDown = 17;

// What the guide shows of the current ship, copied while nothing changes it.
struct GuideShip {
    bool known = false;
    std::string saveName;
    int32_t blocks = 0;
    uint16_t boxMin[3] = {0, 0, 0};
    uint16_t boxMax[3] = {0, 0, 0};
    float centre[3] = {0, 0, 0};
};

// The frame never waits for the world: while a worker holds it the last
// copy is shown again.
const GuideShip& CopyShip(uint16_t shipIndex) {
    static GuideShip copy;
    std::unique_lock<std::mutex> hold(WorldLock, std::try_to_lock);
    if (!hold.owns_lock()) return copy;
    if (shipIndex >= WorldShips.Count || WorldShips.Ships == nullptr) {
        copy.known = false;
        return copy;
    }
    const Ship& ship = WorldShips.Ships[shipIndex];
    copy.known = true;
    copy.saveName = ship.SaveName != nullptr ? ship.SaveName : "";
    const ShipSummary* s = ship.Summary;
    copy.blocks = s != nullptr ? s->BlockCount : 0;
    if (s != nullptr) {
        const uint16_t mins[3] = {s->MinX, s->MinY, s->MinZ};
        const uint16_t maxs[3] = {s->MaxX, s->MaxY, s->MaxZ};
        const uint16_t centre[3] = {s->CentreX, s->CentreY, s->CentreZ};
        for (int axis = 0; axis < 3; ++axis) {
            copy.boxMin[axis] = mins[axis];
            copy.boxMax[axis] = maxs[axis];
            copy.centre[axis] = static_cast<float>(centre[axis]) + 0.5f;
        }
    }
    return copy;
}

// Pushes a direction on the screen out to the edge less the margin.
ShipMarker ToEdge(float dx, float dy, float halfWidth, float halfHeight, float margin) {
    // With no direction at all both scales below would be infinite, so the marker is sent straight
    // down.
    if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f) dy = -1.0f;
    // A margin wider than half the window gives 0 here; a negative reach would throw the marker to
    // the opposite side.
    const float reachX = std::max(halfWidth - margin, 0.0f);
    const float reachY = std::max(halfHeight - margin, 0.0f);
    // Each scale stretches the direction until it meets one pair of edges, and the smaller one is
    // met first. With a reach of 900 by 480, the direction (1800, 480) gives tx 0.5 and ty 1, so
    // the marker lands at (900, 240) on the right.
    const float tx = std::fabs(dx) > 1e-6f ? reachX / std::fabs(dx) : INFINITY;
    const float ty = std::fabs(dy) > 1e-6f ? reachY / std::fabs(dy) : INFINITY;
    if (tx < ty) return {dx * tx, dy * tx, dx < 0 ? kMarkerLeft : kMarkerRight};
    return {dx * ty, dy * ty, dy < 0 ? kMarkerBottom : kMarkerTop};
}

// Answers the line's right end in pixels from the window centre.
float DrawGuideLine(const std::string& text, int line, float size) {
    const float scale = GameWindow.guiScale;
    const float pixels = static_cast<float>(TextPixelSize(size, scale));
    const float x = -static_cast<float>(GameWindow.width / 2) + 16.0f;
    const float y = static_cast<float>(GameWindow.height / 2) - pixels * (1.3f * static_cast<float>(line) + 1.2f);
    return x + static_cast<float>(DrawText(text.c_str(), x, y, kGuideColour, kAlignLeft, size));
}

bool Overlaps(const ScreenArea& area, float x, float y, const ScreenArea& footprint) {
    return x + footprint.right > area.left && x + footprint.left < area.right && y + footprint.top > area.bottom &&
           y + footprint.bottom < area.top;
}

// What the corners hold this frame, in pixels: the guide's own lines (to
// linesRight, three lines down), the tutorial box while it runs, the panel.
int CornerAreas(float linesRight, float size, ScreenArea out[3]) {
    const float scale = GameWindow.guiScale;
    const float w = static_cast<float>(GameWindow.width / 2);
    const float h = static_cast<float>(GameWindow.height / 2);
    const float lines = static_cast<float>(TextPixelSize(size, scale)) * 4.0f;
    int count = 0;
    out[count++] = {-w, linesRight + 8.0f, h - lines, h};
    const GuiImage& panel = GuiImages[GuiPanelFrame];
    out[count++] = {-w, -w + panel.width * scale, -h, -h + panel.height * scale};
    if (TutorialRunning()) out[count++] = TutorialBoxArea();
    return count;
}

}  // namespace

ScreenArea TutorialBoxArea() {
    const float scale = GameWindow.guiScale;
    const float w = static_cast<float>(GameWindow.width / 2);
    const float h = static_cast<float>(GameWindow.height / 2);
    const GuiImage& box = GuiImages[GuiInfoWindow];
    const float grow = TutorialBoxGrowth();  // as the box draws itself
    return {w - box.width * scale * grow, w, h - box.height * scale * grow, h};
}

namespace {

// DrawMarker handles an in-view marker itself, so the default here stands for the bottom edge.
uint8_t ArrowFor(uint8_t side) {
    switch (side) {
        case kMarkerLeft: return kArrowLeft;
        case kMarkerRight: return kArrowRight;
        case kMarkerTop: return kArrowUp;
        default: return kArrowDown;
    }
}

// Where the label's pen starts beside a marker: under the arrow, over it
// at the bottom edge, reaching inward from a side edge.
void PlaceLabel(MarkerLayout& layout, const MarkerSize& size) {
    const ShipMarker& marker = layout.marker;
    const float below = size.arrowHeight * 0.5f + size.textPixels;
    layout.labelX = marker.x;
    layout.labelY = marker.side == kMarkerBottom ? marker.y + below * 0.6f : marker.y - below;
    layout.alignment = marker.side == kMarkerLeft    ? kAlignLeft
                       : marker.side == kMarkerRight ? kAlignRight
                                                     : kAlignCentre;
    const float share = layout.alignment == kAlignLeft ? 0.0f : layout.alignment == kAlignRight ? 1.0f : 0.5f;
    const float left = layout.labelX - size.labelWidth * share;
    // The glyphs hang below the pen by a part of their height.
    layout.label = {left, left + size.labelWidth, layout.labelY - size.textPixels * 0.5f,
                    layout.labelY + size.textPixels};
}

// The marker in pixels; DrawGuiQuad takes GUI units.
void DrawMarker(const ShipMarker& marker, float margin, const ScreenArea* areas, int count, const std::string& distance,
                float size) {
    const float scale = GameWindow.guiScale;
    const uint8_t image = marker.side == kMarkerInView ? GuiShipCentre : ArrowFor(marker.side);
    const GuiImage& entry = GuiImages[image];
    // In view the ship is ahead and the distance is the second line: a
    // label there would sit over the reticle.
    if (marker.side == kMarkerInView) {
        DrawGuiQuad(kNoWidget, marker.x / scale, marker.y / scale, entry.width, entry.height, image, nullptr, 0,
                    kAnchorCentre, 0.0f);
        return;
    }
    const MarkerSize sizes{margin, static_cast<float>(entry.height) * scale,
                           static_cast<float>(MeasureText(distance.c_str(), kGuideColour, size)),
                           static_cast<float>(TextPixelSize(size, scale))};
    const MarkerLayout layout = LayOutMarker(marker, sizes, areas, count, static_cast<float>(GameWindow.width / 2),
                                             static_cast<float>(GameWindow.height / 2));
    DrawGuiQuad(kNoWidget, layout.marker.x / scale, layout.marker.y / scale, entry.width, entry.height, image, nullptr,
                0, kAnchorCentre, 0.0f);
    DrawText(distance.c_str(), layout.labelX, layout.labelY, kGuideColour, layout.alignment, size);
}

}  // namespace

// The matrix is stored by columns, so each sum walks every fourth element. Clip z is not computed,
// as only the position on screen and the side of the eye matter.
ShipMarker PlaceShipMarker(const float m[16], const float t[3], float halfWidth, float halfHeight, float margin) {
    const float clipX = m[0] * t[0] + m[4] * t[1] + m[8] * t[2] + m[12];
    const float clipY = m[1] * t[0] + m[5] * t[1] + m[9] * t[2] + m[13];
    const float clipW = m[3] * t[0] + m[7] * t[1] + m[11] * t[2] + m[15];
    // A positive w means the point is in front of the eye; the small threshold also keeps the
    // divisions from blowing up near zero.
    if (clipW > 1e-4f) {
        // After the division the visible range is -1 to 1, so half the window size turns it into
        // pixels: clipX 1 over clipW 2 with a half width of 960 gives 480.
        const float x = clipX / clipW * halfWidth;
        const float y = clipY / clipW * halfHeight;
        if (std::fabs(x) <= halfWidth - margin && std::fabs(y) <= halfHeight - margin) return {x, y, kMarkerInView};
        return ToEdge(x, y, halfWidth, halfHeight, margin);
    }
    // Behind the eye the division would mirror the point; its clip x and y
    // still say which way to turn.
    return ToEdge(clipX * halfWidth, clipY * halfHeight, halfWidth, halfHeight, margin);
}

ShipMarker KeepClearOf(ShipMarker marker, const ScreenArea& footprint, const ScreenArea* areas, int count,
                       const ScreenArea& window) {
    if (marker.side == kMarkerInView) return marker;
    const bool alongY = marker.side == kMarkerLeft || marker.side == kMarkerRight;
    float& along = alongY ? marker.y : marker.x;
    const float nearLow = alongY ? footprint.bottom : footprint.left;
    const float nearHigh = alongY ? footprint.top : footprint.right;
    const float lowest = (alongY ? window.bottom : window.left) - nearLow;
    const float highest = (alongY ? window.top : window.right) - nearHigh;
    along = std::max(lowest, std::min(along, highest));
    // Leaving one area may enter the next along the same edge.
    for (int round = 0; round <= count; ++round) {
        for (int i = 0; i < count; ++i) {
            const ScreenArea& area = areas[i];
            if (!Overlaps(area, marker.x, marker.y, footprint)) continue;
            const float low = (alongY ? area.bottom : area.left) - nearHigh;
            const float high = (alongY ? area.top : area.right) - nearLow;
            const bool lowFits = low >= lowest, highFits = high <= highest;
            const bool takeLow = lowFits != highFits ? lowFits : along - low < high - along;
            along = takeLow ? low : high;
        }
    }
    return marker;
}

MarkerLayout LayOutMarker(ShipMarker marker, const MarkerSize& size, const ScreenArea* areas, int count,
                          float halfWidth, float halfHeight) {
    MarkerLayout layout{marker, {}, 0.0f, 0.0f, kAlignCentre};
    PlaceLabel(layout, size);
    const ScreenArea& label = layout.label;
    const ScreenArea footprint{std::min(-size.half, label.left - marker.x), std::max(size.half, label.right - marker.x),
                               std::min(-size.half, label.bottom - marker.y),
                               std::max(size.half, label.top - marker.y)};
    layout.marker = KeepClearOf(marker, footprint, areas, count, {-halfWidth, halfWidth, -halfHeight, halfHeight});
    PlaceLabel(layout, size);
    return layout;
}

float DistanceToBox(const float point[3], const uint16_t boxMin[3], const uint16_t boxMax[3]) {
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = static_cast<float>(boxMin[axis]);
        // The last block fills the space up to its coordinate plus one. For a box from 2 to 4 the
        // far face is at 5, so a point at 7 is 2 blocks away on that axis.
        const float high = static_cast<float>(boxMax[axis]) + 1.0f;
        const float outside = std::max({low - point[axis], 0.0f, point[axis] - high});
        sum += outside * outside;
    }
    return std::sqrt(sum);
}

float SpeedPerSecond(const float move[3]) {
    double sum = 0.0;
    for (int axis = 0; axis < 3; ++axis) sum += static_cast<double>(move[axis]) * move[axis];
    return static_cast<float>(std::sqrt(sum) / kMotionStep);
}

std::string ShipTitleLine(const char* saveName, int32_t blocks) {
    char line[128];
    // A very long name is cut to the buffer, and the count after it is then lost too.
    std::snprintf(line, sizeof line, "%s - %d %s", saveName, blocks, blocks == 1 ? "block" : "blocks");
    return line;
}

std::string DistanceLine(float blocks) {
    if (blocks <= 0.0f) return "Inside the ship";
    char line[64];
    const float whole = std::ceil(blocks);
    std::snprintf(line, sizeof line, "%.0f %s to the ship", whole, whole == 1.0f ? "block" : "blocks");
    return line;
}

std::string SpeedLine(float blocksPerSecond) {
    char line[64];
    std::snprintf(line, sizeof line, "Speed %.1f blocks/s", blocksPerSecond);
    return line;
}

ScreenArea DrawShipGuide(const Player& player) {
    const float halfWidth = static_cast<float>(GameWindow.width / 2);
    const float halfHeight = static_cast<float>(GameWindow.height / 2);
    const GuideShip& ship = CopyShip(player.shipIndex);
    if (!ship.known) return {-halfWidth, -halfWidth, halfHeight, halfHeight};
    const float size = kGuideTextSize * GameWindow.interfaceFactor;
    const float distance = DistanceToBox(player.shipPos, ship.boxMin, ship.boxMax);
    float linesRight = DrawGuideLine(ShipTitleLine(ship.saveName.c_str(), ship.blocks), 0, size);
    linesRight = std::max(linesRight, DrawGuideLine(DistanceLine(distance), 1, size));
    linesRight = std::max(linesRight, DrawGuideLine(SpeedLine(SpeedPerSecond(player.shipMove)), 2, size));
    ScreenArea corners[3];
    const int count = CornerAreas(linesRight, size, corners);
    if (distance <= 0.0f || ship.blocks <= 0) return corners[0];
    float view[16];
    float projectionView[16];
    ViewMatrix(player.pitch, player.yaw, view);
    MultiplyMatrices(Renderer.projection3d, view, projectionView);
    float toCentre[3];
    for (int axis = 0; axis < 3; ++axis) toCentre[axis] = ship.centre[axis] - player.shipPos[axis];
    const float margin = 60.0f * GameWindow.guiScale * GameWindow.interfaceFactor;
    const ShipMarker marker = PlaceShipMarker(projectionView, toCentre, halfWidth, halfHeight, margin);
    DrawMarker(marker, margin, corners, count, DistanceLine(distance), size);
    return corners[0];
}
