/*
 * Checks the view maths in two stages: matrices from view angles, then clip planes from a matrix.
 * The first test pins projection entries, the second goes the whole way from player to box test,
 * and the last feeds a counting matrix to the plane step alone.
 */
#include "voxel/camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "defs/options.h"
#include "player/player.h"
#include "voxel/frustum.h"

namespace {

TEST(CameraTest, LevelViewIsTheProjectionAlone) {
    float projection[16];
    float combined[16];
    ProjectionMatrix(75.0f, 1024, 768, projection);
    ProjectionViewMatrix(0.0f, 0.0f, 75.0f, 1024, 768, combined);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(combined[i], projection[i]) << i;
    // 37.5 is half the 75 degree angle; the width entry is f scaled by 768 / 1024, so that pixels
    // stay square.
    const float f = 1.0f / std::tan(37.5f * kDegreesToRadians);
    EXPECT_FLOAT_EQ(projection[5], f);
    EXPECT_FLOAT_EQ(projection[0], f * 768.0f / 1024.0f);
    EXPECT_FLOAT_EQ(projection[11], -1.0f);
}

TEST(CameraTest, FrustumFollowsTheYaw) {
    GameOptions.fov = 75;
    GameOptions.screenWidth = 1024;
    GameOptions.screenHeight = 768;
    Player viewer{};
    // Ahead along -z at yaw 0; a quarter turn to +yaw looks along -x.
    const struct {
        float yaw;
        int ahead, behind, side;
    } cases[] = {{0.0f, 1, 0, 0}, {90.0f, 0, 0, 1}};
    for (const auto& c : cases) {
        viewer.yaw = c.yaw;
        ComputeFrustumPlanes(viewer);
        // The boxes lie 100 units out, too far for the small plane offsets to let a wrong one in.
        EXPECT_EQ(BoxInFrustum(-1, -1, -101, 1, 1, -99, 0, 0, 0), c.ahead) << c.yaw;
        EXPECT_EQ(BoxInFrustum(-1, -1, 99, 1, 1, 101, 0, 0, 0), c.behind) << c.yaw;
        EXPECT_EQ(BoxInFrustum(-101, -1, -1, -99, 1, 1, 0, 0, 0), c.side) << c.yaw;
    }
}

TEST(CameraTest, PlanesComeFromTheMatrixRows) {
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i + 1);
    FrustumPlanes planes;
    PlanesFromMatrix(m, &planes);
    // Row 3 is (4, 8, 12, 16), row 0 (1, 5, 9, 13); plane 0 is R3 - R0 with 7 added to d.
    EXPECT_FLOAT_EQ(planes.plane[0][0], 3.0f);
    EXPECT_FLOAT_EQ(planes.plane[0][3], 3.0f + 7.0f);
    // Row 1 is (2, 6, 10, 14): plane 2 adds it to row 3, plane 3 subtracts it.
    EXPECT_FLOAT_EQ(planes.plane[2][3], 16.0f + 14.0f + 10.0f);
    EXPECT_FLOAT_EQ(planes.plane[3][3], 16.0f - 14.0f + 9.0f);
    EXPECT_FLOAT_EQ(planes.plane[5][2], 12.0f + 11.0f);
}

}  // namespace
