// The aim marker as the player sees it in a real window: the voxel pass
// puts it into the drawn list like any block, and the frame shows it
// framing the aimed block's near face, in front of the block.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/options.h"
#include "player/aim.h"
#include "player/player.h"
#include "render/frame.h"
#include "render/gpu_buffers.h"
#include "render/window.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "voxel/camera.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/ship_list.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The marker's frame colour (cyan) stands apart from grey steel and the sky.
bool IsMarker(const uint8_t* p) { return p[2] > 150 && p[1] > 120 && p[0] + 60 < p[2]; }
// Red stands apart from grey steel, the sky and the cyan frame.
bool IsRed(const uint8_t* p) { return p[0] > 120 && p[0] > p[1] + 60 && p[0] > p[2] + 60; }

struct Extent {
    int count = 0, left = kWidth, right = -1, bottom = kHeight, top = -1;
};

class AimMarkerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        StartWithRealContent(dir);
        GameOptions.screenWidth = kWidth;
        GameOptions.screenHeight = kHeight;
        GameOptions.antiAliasing = 0;
        GameOptions.fov = 75;
        GameOptions.maxVoxels = 1000000;
        ASSERT_TRUE(InitGraphics());
        InitVoxelList(&GameVoxelList);  // the process-wide list, as in the game
        VoxelListLimit = VoxelBufferCapacity();
        ASSERT_TRUE(StartShipList());
        InitPlayer(GamePlayer);
        GamePlayer.aimFlags[1] &= static_cast<uint8_t>(~MenuOpenBit);  // in play
    }

    // Aims, runs the pass, uploads and draws: the picture, bottom row first.
    std::vector<uint8_t> AimAndDraw() {
        const Player snapshot = GamePlayer;
        EXPECT_EQ(UpdateAim(GamePlayer, snapshot, WorldShips.Ships[0]), 1);
        const Player aimed = GamePlayer;
        for (int i = 0; i < 2; ++i) {
            RunBlockPass(GameVoxelList, aimed);
            GpuLink(GameVoxelList);
            DrawFrame(aimed, GameVoxelList);
        }
        glFinish();
        std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The marker's pixels in the picture.
    Extent DrawAndFindMarker() {
        const std::vector<uint8_t> pixels = AimAndDraw();
        // A column or row of the frame holds many marker pixels; a star,
        // however blue, a few at most.
        std::vector<int> columns(kWidth, 0), rows(kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (!IsMarker(&pixels[(static_cast<size_t>(y) * kWidth + x) * 4])) continue;
                ++columns[x];
                ++rows[y];
            }
        Extent e;
        for (int x = 0; x < kWidth; ++x) {
            if (columns[x] < 10) continue;
            e.count += columns[x];
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
        }
        for (int y = 0; y < kHeight; ++y) {
            if (rows[y] < 10) continue;
            e.bottom = std::min(e.bottom, y);
            e.top = std::max(e.top, y);
        }
        return e;
    }

    // The next StartShipList frees the ship with its caches.
    void TearDown() override { FreeMeshCaches(PreviewBlock); }

    TempDir dir;
};

// Half the on-screen width, in pixels, of a one-block face at a distance.
float HalfWidthAt(float distance) {
    const float focal = (kHeight / 2.0f) / std::tan(75.0f * 0.5f * 3.14159265f / 180.0f);
    return focal * 0.5f / distance;
}

// A block 2.5 blocks ahead: its cell's near face is 2 blocks away and its
// far face 3. Whether the block is a full cube (which would hide a frame
// behind it) or a thin pipe (behind which it would float, smaller), the
// frame on screen has the near face's size, centred on the view.
TEST_F(AimMarkerWindow, TheMarkerFramesTheNearFaceFromOutside) {
    for (uint16_t code : {2, 40}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(StartShipList());
        ASSERT_EQ(PlaceBlock(WorldShips.Ships[0], MakeBlock(ComponentRowOf(code), 1), 5000, 5000, 5000), 1);
        GamePlayer.shipPos[0] = 5000.5f;
        GamePlayer.shipPos[1] = 5000.5f;
        GamePlayer.shipPos[2] = 5003.0f;  // looking along -z at yaw 0
        const Extent e = DrawAndFindMarker();
        ASSERT_GT(e.count, 200) << "no marker in view";
        const float nearHalf = HalfWidthAt(2.0f), farHalf = HalfWidthAt(3.0f);
        EXPECT_NEAR((e.right - e.left + 1) / 2.0f, nearHalf, nearHalf * 0.08f) << "far face: " << farHalf;
        EXPECT_NEAR((e.top - e.bottom + 1) / 2.0f, nearHalf, nearHalf * 0.08f) << "far face: " << farHalf;
        EXPECT_NEAR((e.left + e.right) / 2.0f, kWidth / 2.0f, 4.0f);
        EXPECT_NEAR((e.bottom + e.top) / 2.0f, kHeight / 2.0f, 4.0f);
    }
}

// Two steel blocks side by side seen from half a block, looking at their
// seam and a little to either side: the eye's own cell is the one before the
// aimed face, so nothing can be placed, yet no marker is drawn into the
// blocks' own voxels (where it fought with them in red bands along the
// seams). The face's frame would lie in the eye's own cell and fill the
// view: none is drawn there.
TEST_F(AimMarkerWindow, BesideAWallNothingRedIsDrawnOnTheSeams) {
    ASSERT_EQ(PlaceBlock(WorldShips.Ships[0], MakeBlock(ComponentRowOf(2), 1), 5000, 5000, 5000), 1);
    ASSERT_EQ(PlaceBlock(WorldShips.Ships[0], MakeBlock(ComponentRowOf(2), 1), 5001, 5000, 5000), 1);
    for (float x : {5000.75f, 5001.0f, 5001.25f}) {
        SCOPED_TRACE(x);
        GamePlayer.shipPos[0] = x;
        GamePlayer.shipPos[1] = 5000.5f;
        GamePlayer.shipPos[2] = 5001.5f;  // half a block before the face, looking along -z
        const std::vector<uint8_t> pixels = AimAndDraw();
        EXPECT_EQ(GamePlayer.placeCell[0], 0) << "nothing can be placed into the player's own cell";
        int red = 0;
        for (size_t p = 0; p < pixels.size(); p += 4) red += IsRed(&pixels[p]);
        EXPECT_EQ(red, 0);
    }
}

}  // namespace
