// The HUD's guide to the ship: where the marker goes for a ship ahead, off
// to a side or behind the player, and the distance, speed and title lines.
#include "ui/ship_guide.h"

#include <cmath>

#include <gtest/gtest.h>

#include "voxel/camera.h"

namespace {

constexpr float kHalfWidth = 512;
constexpr float kHalfHeight = 384;
constexpr float kMargin = 30;

// The frame's matrix for a player at yaw 0, pitch 0 (looking along -z).
ShipMarker Mark(float x, float y, float z, float yaw = 0.0f) {
    float m[16];
    ProjectionViewMatrix(0.0f, yaw, 75.0f, 1024, 768, m);
    const float toShip[3] = {x, y, z};
    return PlaceShipMarker(m, toShip, kHalfWidth, kHalfHeight, kMargin);
}

TEST(ShipMarker, SitsOnTheShipOrAtTheEdgeTowardsIt) {
    const struct {
        const char* name;
        float x, y, z;
        uint8_t side;
    } cases[] = {
        {"ahead", 0, 0, -20, kMarkerInView},
        {"ahead, off to the right", 100, 0, -5, kMarkerRight},
        {"ahead, far up", 0, 100, -5, kMarkerTop},
        {"behind, to the left", -10, 0, 20, kMarkerLeft},
        {"behind, to the right", 10, 0, 20, kMarkerRight},
        {"behind, below", 0, -10, 20, kMarkerBottom},
        {"straight behind", 0, 0, 20, kMarkerBottom},
    };
    for (const auto& c : cases) {
        const ShipMarker marker = Mark(c.x, c.y, c.z);
        EXPECT_EQ(marker.side, c.side) << c.name;
        EXPECT_LE(std::fabs(marker.x), kHalfWidth - kMargin + 0.01f) << c.name;
        EXPECT_LE(std::fabs(marker.y), kHalfHeight - kMargin + 0.01f) << c.name;
    }
    const ShipMarker ahead = Mark(0, 0, -20);
    EXPECT_NEAR(ahead.x, 0.0f, 0.01f);
    EXPECT_NEAR(ahead.y, 0.0f, 0.01f);
    // Off to the left and behind, at the left edge.
    EXPECT_NEAR(Mark(-10, 0, 20).x, -(kHalfWidth - kMargin), 0.01f);
}

TEST(ShipMarker, TurningAroundBringsTheShipIntoView) {
    // A ship behind is on screen once the player has turned to face it.
    EXPECT_EQ(Mark(0, 0, 20, 180.0f).side, kMarkerInView);
    EXPECT_EQ(Mark(-10, 0, 20, 180.0f).side, kMarkerInView);
}

// A 1024 x 768 screen: the HUD lines at the top left, the tutorial box at
// the top right, the block panel at the bottom left.
TEST(ShipMarker, AnEdgeMarkerSlidesOutOfTheCornersTowardTheNearerWayOut) {
    const ScreenArea corners[3] = {{-512, -250, 300, 384}, {512 - 330, 512, 384 - 205, 384}, {-512, -280, -384, -107}};
    const float half = 30;
    const struct {
        const char* where;
        ShipMarker marker;
        float x, y;
    } cases[] = {
        {"left edge under the lines", {-482, 330, kMarkerLeft}, -482, 300 - half},
        {"left edge over the panel", {-482, -150, kMarkerLeft}, -482, -107 + half},
        {"top edge under the lines", {-300, 354, kMarkerTop}, -250 + half, 354},
        {"top edge under the tutorial", {300, 354, kMarkerTop}, 512 - 330 - half, 354},
        {"right edge in the clear", {482, 0, kMarkerRight}, 482, 0},
        {"in view, even in a corner", {-400, 350, kMarkerInView}, -400, 350},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const ShipMarker kept = KeepClearOf(c.marker, {-half, half, -half, half}, corners, 3, {-512, 512, -384, 384});
        EXPECT_FLOAT_EQ(kept.x, c.x);
        EXPECT_FLOAT_EQ(kept.y, c.y);
        EXPECT_EQ(kept.side, c.marker.side);
    }
}

bool Apart(const ScreenArea& a, const ScreenArea& b) {
    return a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
}

// The same screen: wherever the marker comes to an edge, its arrow and its
// "N blocks to the ship" label stay out of the corners and in the window.
TEST(ShipMarker, TheArrowAndItsLabelKeepOutOfTheCornersAndInTheWindow) {
    const ScreenArea corners[3] = {{-512, -250, 300, 384}, {512 - 330, 512, 384 - 205, 384}, {-512, -280, -384, -107}};
    const ScreenArea window{-512, 512, -384, 384};
    const MarkerSize size{30, 32, 250, 29};
    const struct {
        const char* where;
        ShipMarker marker;
    } cases[] = {
        {"top edge just past the lines", {-215, 354, kMarkerTop}},
        {"top edge short of the tutorial", {100, 354, kMarkerTop}},
        {"top edge at the right corner", {482, 354, kMarkerTop}},
        {"left edge under the lines", {-482, 330, kMarkerLeft}},
        {"left edge over the panel", {-482, -150, kMarkerLeft}},
        {"bottom edge beside the panel", {-300, -354, kMarkerBottom}},
        {"bottom edge at the right corner", {482, -354, kMarkerBottom}},
        {"right edge under the tutorial", {482, 300, kMarkerRight}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const MarkerLayout layout = LayOutMarker(c.marker, size, corners, 3, 512, 384);
        const ShipMarker& m = layout.marker;
        EXPECT_EQ(m.side, c.marker.side);
        const bool alongY = m.side == kMarkerLeft || m.side == kMarkerRight;
        EXPECT_FLOAT_EQ(alongY ? m.x : m.y, alongY ? c.marker.x : c.marker.y) << "left its edge";
        const ScreenArea arrow{m.x - size.half, m.x + size.half, m.y - size.half, m.y + size.half};
        for (const ScreenArea& shown : {arrow, layout.label}) {
            EXPECT_GE(shown.left, window.left);
            EXPECT_LE(shown.right, window.right);
            EXPECT_GE(shown.bottom, window.bottom);
            EXPECT_LE(shown.top, window.top);
            for (const ScreenArea& corner : corners)
                EXPECT_TRUE(Apart(shown, corner)) << "over a corner at " << shown.left << " " << shown.bottom;
        }
        EXPECT_FLOAT_EQ(layout.label.right - layout.label.left, size.labelWidth);
    }
}

TEST(ShipGuide, DistanceToTheBoxSpeedAndLines) {
    const uint16_t low[3] = {10, 10, 10};
    const uint16_t high[3] = {19, 19, 19};  // blocks 10 to 19: the box runs to 20
    const float inside[3] = {15, 12, 19.5f};
    const float beside[3] = {23, 15, 15};
    const float corner[3] = {23, 24, 20};
    EXPECT_FLOAT_EQ(DistanceToBox(inside, low, high), 0.0f);
    EXPECT_FLOAT_EQ(DistanceToBox(beside, low, high), 3.0f);
    EXPECT_FLOAT_EQ(DistanceToBox(corner, low, high), 5.0f);

    const float still[3] = {0, 0, 0};
    const float moving[3] = {0.0f, -0.33f, 0.0f};  // 0.33 blocks a 0.033 s step
    EXPECT_FLOAT_EQ(SpeedPerSecond(still), 0.0f);
    EXPECT_NEAR(SpeedPerSecond(moving), 10.0f, 0.001f);

    EXPECT_EQ(ShipTitleLine("Asteroid", 1520), "Asteroid - 1520 blocks");
    EXPECT_EQ(ShipTitleLine("Pod", 1), "Pod - 1 block");
    EXPECT_EQ(DistanceLine(0.0f), "Inside the ship");
    EXPECT_EQ(DistanceLine(2.2f), "3 blocks to the ship");
    EXPECT_EQ(DistanceLine(0.4f), "1 block to the ship");
    EXPECT_EQ(SpeedLine(10.0f), "Speed 10.0 blocks/s");
}

}  // namespace
