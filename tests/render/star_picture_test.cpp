// The star's light as the player sees it: fixed scenes built through the
// real placement, drawn through the real pass, upload and frame in a real
// window on the virtual X server, and judged by their brightness. The
// flashlight is off and there is no lamp, so all light is the star's and
// the sky's.
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/free_voxels.h"
#include "core/locks.h"
#include "defs/material.h"
#include "defs/options.h"
#include "frame_picture.h"
#include "player/player.h"
#include "render/frame.h"
#include "render/gpu_buffers.h"
#include "render/window.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "voxel/block_cache.h"
#include "voxel/detail_control.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/block_access.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

struct Region {
    int x0, y0, x1, y1;  // window pixels, y from the bottom, ends excluded
};

class StarPicture : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        dir.LinkRealConfig();
        ErrorLogInit();
        GameOptions = Options{};  // the star, its shadows and the corner shading on
        GameOptions.flashlight = 0;
        ASSERT_TRUE(OpenPictureWindow(kWidth, kHeight));
        viewer.aimFlags[0] = PreviewSuppressedBit;
    }
    void TearDown() override { ResetDetailControl(); }

    Ship& Own() { return WorldShips.Ships[0]; }

    // Steel cubes in the box from lo to hi, through the placement the game
    // uses; only the shell when hollow.
    void PlaceBox(const int lo[3], const int hi[3], bool hollow) {
        const Block steel = MakeBlock(ComponentRowOf(2), 1);
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z) {
                    const bool shell = x == lo[0] || x == hi[0] || y == lo[1] || y == hi[1] || z == lo[2] || z == hi[2];
                    if (!hollow || shell) ASSERT_EQ(PlaceBlockLocked(Own(), steel, x, y, z), 1);
                }
    }

    void Look(float x, float y, float z, float pitch, float yaw) {
        viewer.shipPos[0] = x;
        viewer.shipPos[1] = y;
        viewer.shipPos[2] = z;
        viewer.pitch = pitch;
        viewer.yaw = yaw;
    }

    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> pixels = DrawPicture(viewer, kWidth, kHeight);
        Keep(pixels);
        return pixels;
    }

    // The first picture of a scene, with every cache built.
    std::vector<uint8_t> FirstPicture() {
        {
            std::lock_guard<std::mutex> hold(WorldLock);
            RebuildShipCaches(Own(), viewer);
        }
        return Picture();
    }

    // QUARNEL_KEEP_PICTURES=DIR keeps every picture there, numbered.
    void Keep(const std::vector<uint8_t>& pixels) {
        const char* folder = std::getenv("QUARNEL_KEEP_PICTURES");
        if (folder == nullptr) return;
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        SavePicture(pixels, kWidth, kHeight, std::string(folder) + "/" + name + "_" + std::to_string(++kept) + ".ppm");
    }

    TempDir dir;
    Player viewer{};
    int kept = 0;
};

// The mean of red, green and blue over a region.
double MeanGrey(const std::vector<uint8_t>& pixels, const Region& r) {
    double sum = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / ((r.x1 - r.x0) * (r.y1 - r.y0));
}

// Pixels whose colour differs in any channel.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int differing = 0;
    for (size_t p = 0; p + 3 < a.size(); p += 4)
        differing += a[p] != b[p] || a[p + 1] != b[p + 1] || a[p + 2] != b[p + 2];
    return differing;
}

constexpr Region kMiddle{kWidth / 2 - 100, kHeight / 2 - 100, kWidth / 2 + 100, kHeight / 2 + 100};
constexpr Region kWhole{0, 0, kWidth, kHeight};

}  // namespace

// The star is above, to the right and behind a viewer looking along -z:
// the hull's +z side faces it, its -z side only the sky.
TEST_F(StarPicture, AHullIsBrighterOnItsSunlitSideThanOnItsFarSideAndNeitherIsBlack) {
    const int lo[3] = {100, 100, 100}, hi[3] = {115, 107, 103};
    PlaceBox(lo, hi, true);
    Look(108.0f, 104.0f, 115.0f, 0.0f, 0.0f);
    const double sunlit = MeanGrey(FirstPicture(), kMiddle);
    Look(108.0f, 104.0f, 88.0f, 0.0f, 180.0f);
    const double far = MeanGrey(Picture(), kMiddle);
    std::printf("sunlit side %.1f, far side %.1f\n", sunlit, far);
    EXPECT_GT(far, 8.0);
    EXPECT_GT(sunlit, 2.5 * far);
}

// Inside a closed room without a lamp nothing is lit; a hole in the roof
// where the star's rays come in lights the floor in the next frame, and
// closing it makes the room as dark as before.
TEST_F(StarPicture, AClosedRoomIsDarkUntilItOpensToTheStarInTheNextFrame) {
    const int lo[3] = {100, 100, 100}, hi[3] = {110, 110, 110};
    PlaceBox(lo, hi, true);
    // Looking down at the floor from the middle of the room.
    Look(104.5f, 106.0f, 104.5f, -90.0f, 0.0f);
    const std::vector<uint8_t> closed = FirstPicture();
    EXPECT_LT(MeanGrey(closed, kWhole), 1.0);
    // The star's rays from that floor reach the roof about five blocks
    // further along x and z.
    for (int x = 107; x <= 110; ++x)
        for (int z = 107; z <= 110; ++z) ASSERT_TRUE(RemoveBlockLocked(Own(), x, 110, z));
    const double open = MeanGrey(Picture(), kWhole);
    std::printf("closed %.1f, opened %.1f\n", MeanGrey(closed, kWhole), open);
    EXPECT_GT(open, 10.0);
    const int holeLo[3] = {107, 110, 107}, holeHi[3] = {110, 110, 110};
    PlaceBox(holeLo, holeHi, false);
    EXPECT_LT(MeanGrey(Picture(), kWhole), 1.0);
}

// A wall standing on a sunlit floor: the floor's cells along the foot of
// the wall darken with the corner shading, those a little way off do not.
TEST_F(StarPicture, TheFloorAlongTheFootOfAWallIsDarkerThanBesideIt) {
    const int floorLo[3] = {100, 100, 100}, floorHi[3] = {110, 100, 110};
    const int wallLo[3] = {105, 101, 100}, wallHi[3] = {105, 101, 110};
    PlaceBox(floorLo, floorHi, false);
    PlaceBox(wallLo, wallHi, false);
    // From above the floor, the wall's foot (x = 106) three blocks below
    // at about 167 pixels a block left of the middle, the wall's sunlit
    // side above it.
    Look(107.0f, 104.0f, 105.5f, -90.0f, 0.0f);
    const Region foot{kWidth / 2 - 165, kHeight / 2 - 40, kWidth / 2 - 159, kHeight / 2 + 40};
    const Region beside{kWidth / 2 - 110, kHeight / 2 - 40, kWidth / 2 - 80, kHeight / 2 + 40};
    const std::vector<uint8_t> shaded = FirstPicture();
    GameOptions.ambientOcclusion = 0;
    const std::vector<uint8_t> flat = FirstPicture();
    std::printf("foot %.1f of %.1f, beside %.1f of %.1f\n", MeanGrey(shaded, foot), MeanGrey(flat, foot),
                MeanGrey(shaded, beside), MeanGrey(flat, beside));
    EXPECT_GT(MeanGrey(flat, foot), 30.0);
    EXPECT_LT(MeanGrey(shaded, foot), 0.85 * MeanGrey(flat, foot));
    EXPECT_NEAR(MeanGrey(shaded, beside), MeanGrey(flat, beside), 0.02 * MeanGrey(flat, beside));
}

// Light that follows edits comes back as it was: a block taken out of the
// sunlit side and put back leaves the picture it had.
TEST_F(StarPicture, ABlockTakenOutAndPutBackLeavesThePictureAsItWas) {
    const int lo[3] = {100, 100, 100}, hi[3] = {115, 107, 103};
    PlaceBox(lo, hi, true);
    Look(108.0f, 104.0f, 115.0f, 0.0f, 0.0f);
    const std::vector<uint8_t> before = FirstPicture();
    ASSERT_TRUE(RemoveBlockLocked(Own(), 108, 104, 103));
    EXPECT_GT(DifferingPixels(before, Picture()), 2000);
    const int cell[3] = {108, 104, 103};
    PlaceBox(cell, cell, false);
    EXPECT_EQ(DifferingPixels(before, Picture()), 0);
}

// Looking where the star's light comes from: a bright disc in the middle of
// the sky, behind whatever stands in front of it, gone with StarLight 0 (the
// sky is then the star faces alone).
TEST_F(StarPicture, TheStarShinesInTheSkyWhereItsLightComesFrom) {
    // Toward (0.48, 0.74, 0.47): the view looks along (-sin yaw cos pitch,
    // sin pitch, -cos yaw cos pitch).
    Look(100.0f, 100.0f, 100.0f, 47.77f, -134.4f);
    const Region disc{kWidth / 2 - 3, kHeight / 2 - 3, kWidth / 2 + 3, kHeight / 2 + 3};
    const Region glow{kWidth / 2 + 25, kHeight / 2 - 3, kWidth / 2 + 31, kHeight / 2 + 3};
    const std::vector<uint8_t> shining = Picture();
    EXPECT_GT(MeanGrey(shining, disc), 230.0);
    EXPECT_GT(MeanGrey(shining, glow), 40.0);
    EXPECT_LT(MeanGrey(shining, glow), MeanGrey(shining, disc) - 60.0);
    // A block between the eye and the star hides it.
    const int before[3] = {101, 102, 101};
    PlaceBox(before, before, false);
    EXPECT_LT(MeanGrey(FirstPicture(), disc), 100.0);
    ASSERT_TRUE(RemoveBlockLocked(Own(), 101, 102, 101));
    GameOptions.starLight = 0;
    EXPECT_LT(MeanGrey(Picture(), disc), 60.0);
}
