// The HUD's guide to the current ship: its save name and block count, the
// player's speed, the distance to the ship's box, and a marker on the ship's
// centre, which sits at the screen's edge, pointing the way to turn, while
// the ship is out of view. Drawn by the HUD on the main thread.
#pragma once

#include <cstdint>
#include <string>

struct Player;

// Sides of the screen an out-of-view marker sits on.
constexpr uint8_t kMarkerInView = 0;
constexpr uint8_t kMarkerLeft = 1;
constexpr uint8_t kMarkerRight = 2;
constexpr uint8_t kMarkerTop = 3;
constexpr uint8_t kMarkerBottom = 4;

struct ShipMarker {
    float x, y;    // pixels from the window centre, y up
    uint8_t side;  // kMarkerInView, or the edge it was pushed to
};

// Where the marker for a point goes: toTarget is the point relative to the
// eye, projectionView the frame's projection times view. A point in front
// and inside the screen less the margin is marked where it shows; any other
// is pushed along its direction to the edge (a point behind the eye towards
// the side it lies on, one straight behind to the bottom).
ShipMarker PlaceShipMarker(const float projectionView[16], const float toTarget[3], float halfWidth, float halfHeight,
                           float margin);

// A rectangle of the screen in pixels from the window centre, y up.
struct ScreenArea {
    float left, right, bottom, top;
};

// The corners hold the HUD's lines, the tutorial box and the block panel:
// a marker at an edge slides along it, out of every area that what it
// shows (footprint, relative to the marker: its arrow and label) would
// overlap, toward the nearer way out that keeps it in the window. A marker
// in view stays where the ship is.
ShipMarker KeepClearOf(ShipMarker marker, const ScreenArea& footprint, const ScreenArea* areas, int count,
                       const ScreenArea& window);

// The sizes of a marker in pixels: the square kept clear around the arrow
// (half its side), the arrow's height, and its distance label's width and
// text height.
struct MarkerSize {
    float half, arrowHeight, labelWidth, textPixels;
};

// Where an edge marker's arrow and its distance label go this frame: the
// label beside the arrow (under it, over it at the bottom edge), the box
// it covers, and where its pen starts with which alignment.
struct MarkerLayout {
    ShipMarker marker;
    ScreenArea label;
    float labelX, labelY;
    int alignment;
};

// Lays out an edge marker on a window of the given half sizes, the arrow
// and the label clear of the areas (see KeepClearOf).
MarkerLayout LayOutMarker(ShipMarker marker, const MarkerSize& size, const ScreenArea* areas, int count,
                          float halfWidth, float halfHeight);

// Distance in blocks from a point to a box of whole blocks, min to max
// inclusive; 0 inside.
float DistanceToBox(const float point[3], const uint16_t boxMin[3], const uint16_t boxMax[3]);

// Speed in blocks per second from a move in blocks per motion step.
float SpeedPerSecond(const float move[3]);

// The guide's lines for the player and ship as the HUD shows them.
std::string ShipTitleLine(const char* saveName, int32_t blocks);
std::string DistanceLine(float blocks);
std::string SpeedLine(float blocksPerSecond);

// The tutorial box's rectangle in the top-right corner this frame, in
// pixels (only drawn while the tutorial runs).
ScreenArea TutorialBoxArea();

// Draws the guide for the player's current ship (nothing without one).
// Answers the area its lines hold in the top-left corner (empty, at the
// corner, without a ship).
ScreenArea DrawShipGuide(const Player& player);
