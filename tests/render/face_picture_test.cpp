// The faces against the cubes: a small fixed scene drawn through the real
// pass, upload and frame both ways, in a real window on the virtual X
// server. The two pictures may differ only along a few edges. The same
// holds for the walk through open space against drawing every block in the
// frustum. Also: a change to a block shows in the next frame, a removed
// block is gone, and a change of the budget neither doubles nor drops a
// block.
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>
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
#include "render/renderer.h"
#include "render/window.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "voxel/block_cache.h"
#include "voxel/detail_control.h"
#include "voxel/sight_walk.h"
#include "voxel/voxel_emit.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "world/asteroid.h"
#include "world/block_access.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

uint16_t MaterialRowOf(uint16_t code) {
    for (uint16_t row = 1; row < MaterialEnd; ++row) {
        if (MaterialTable[row].code == code) return row;
    }
    ADD_FAILURE() << "no material of code " << code;
    return 0;
}

// Where a picture is taken from, and of which of two scenes (the hull, or
// the test's other one).
struct View {
    const char* name;
    bool other;
    float eye[3];
    float pitch, yaw;
};

class FacePicture : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        KeepCubeLists = true;  // every scene is drawn both ways
        dir.LinkRealConfig();
        ErrorLogInit();
        GameOptions = Options{};
        GameOptions.flashlight = 1;
        // The star and the corner shading light each face from its own
        // direction, which a cube cannot show: the lamps alone, as before.
        GameOptions.experimentalLight = 0;
        GameOptions.starLight = 0;
        GameOptions.ambientOcclusion = 0;
        ASSERT_TRUE(OpenPictureWindow(kWidth, kHeight));
        viewer = Player{};
        viewer.shipPos[0] = 100.5f;
        viewer.shipPos[1] = 101.2f;
        viewer.shipPos[2] = 104.0f;
        viewer.aimFlags[0] = PreviewSuppressedBit;
    }
    void TearDown() override {
        PassDrawing = OpaqueDrawing::Faces;
        SightWalking = true;
        FrameSkyOrder = SkyOrder::AfterOpaque;
        ResetDetailControl();
        KeepCubeLists = false;
        HideEnclosedFaces = true;
        JoiningFlatSides = true;
        FreeMeshCaches(PreviewBlock);
    }

    Ship& Own() { return WorldShips.Ships[0]; }

    // An empty ship, seen from the view's place.
    void StartAt(const View& view) {
        ASSERT_TRUE(StartShipList());
        std::copy(view.eye, view.eye + 3, viewer.shipPos);
        viewer.pitch = view.pitch;
        viewer.yaw = view.yaw;
    }

    void Place(uint16_t componentCode, uint16_t materialCode, int x, int y, int z, uint8_t facing = 3) {
        if (skipped == std::vector<int>{x, y, z}) return;
        ASSERT_EQ(
            PlaceBlockAt(Own(), MakeBlock(ComponentRowOf(componentCode), MaterialRowOf(materialCode), facing), x, y, z),
            1);
    }

    // Components of several kinds on a steel floor in front of the viewer,
    // a lamp, a glass block, and a line of cubes running into the distance
    // that the budget spreads over every level of detail.
    void BuildScene() {
        for (int x = 97; x <= 104; ++x) {
            for (int z = 90; z <= 101; ++z) Place(2, 1, x, 99, z);
        }
        const uint16_t kinds[] = {2, 60, 90, 7, 8, 20, 40};
        for (int i = 0; i < 7; ++i) Place(kinds[i], i % 2 == 0 ? 1 : 4, 97 + i, 100, 100);
        Place(11, 1, 98, 100, 98);
        Place(2, 8, 102, 100, 98);
        for (int z = 96; z >= 20; z -= 4) Place(60, 5, 101, 100, z);
        SetCoordinates(Own());
        RebuildShipCaches(Own(), viewer);
    }

    // The asteroid a new player starts beside, from a fixed seed, seen as
    // at the start.
    void BuildStartAsteroid() {
        InitPlayer(viewer);
        viewer.aimFlags[0] = PreviewSuppressedBit;
        const int64_t centre[3] = {viewer.solarPos[0], viewer.solarPos[1], viewer.solarPos[2] - 60000};
        ASSERT_TRUE(GenerateAsteroid(1, centre, Own(), 12345));
        for (int axis = 0; axis < 3; ++axis) {
            viewer.shipPos[axis] = static_cast<float>((viewer.solarPos[axis] - Own().SolarLoc[axis]) * 0.0001);
        }
        GameOptions.flashlight = 0;  // as play starts
        RebuildShipCaches(Own(), viewer);
    }

    std::vector<uint8_t> Picture() { return DrawPicture(viewer, kWidth, kHeight); }

    std::vector<uint8_t> PictureBy(OpaqueDrawing drawing) {
        PassDrawing = drawing;
        return Picture();
    }

    // A closed hull of steel cubes from low to high (corners included), a
    // strip of glass in its +z wall, an inner wall across x = wallX with a
    // door-sized gap, and a few plates on the floor.
    void BuildHull(const int low[3], const int high[3], int wallX) {
        for (int z = low[2]; z <= high[2]; ++z) {
            for (int y = low[1]; y <= high[1]; ++y) {
                for (int x = low[0]; x <= high[0]; ++x) {
                    const bool shell =
                        x == low[0] || x == high[0] || y == low[1] || y == high[1] || z == low[2] || z == high[2];
                    const bool gap = x == wallX && y <= low[1] + 3 && z >= low[2] + 4 && z <= low[2] + 5;
                    if (!shell && (x != wallX || gap)) continue;
                    const bool glass = z == high[2] && y == low[1] + 4 && x > low[0] + 2 && x < high[0] - 2;
                    Place(2, glass ? 8 : 1, x, y, z);
                }
            }
        }
        for (int x = low[0] + 2; x < high[0] - 1; x += 3) Place(60, 5, x, low[1] + 1, low[2] + 3);
        SetCoordinates(Own());
        RebuildShipCaches(Own(), viewer);
    }

    // A wide plate of default steel blocks, placed as the game places them
    // (which works out the star's light), from (90, 99, 40) to (130, 99, 121).
    void BuildPlate() {
        const Block steel = MakeBlock(ComponentRowOf(2), MaterialRowOf(1), 3);
        for (int z = 40; z <= 121; ++z)
            for (int x = 90; x <= 130; ++x) ASSERT_EQ(PlaceBlockLocked(Own(), steel, x, 99, z), 1);
        RebuildShipCaches(Own(), viewer);
    }

    int CompareBothWays(const char* name);
    int CompareWalked(const char* name);

    TempDir dir;
    Player viewer{};
    std::vector<int> skipped;  // a cell the scene leaves empty
    PassStats cubeStats{};     // of the cube pass of the last comparison
    PassStats allStats{};      // of the unwalked pass of the last comparison
};

// Pixels whose colour differs by more than a rounding step in any channel.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int differing = 0;
    for (size_t p = 0; p + 3 < a.size(); p += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(a[p + c] - b[p + c]) > 2) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// Draws the scene as cubes and as faces and answers how many pixels differ,
// printed under name; QUARNEL_KEEP_PICTURES=DIR keeps both pictures there.
int FacePicture::CompareBothWays(const char* name) {
    const std::vector<uint8_t> cubes = PictureBy(OpaqueDrawing::Voxels);
    cubeStats = LastPassStats;
    const std::vector<uint8_t> faces = PictureBy(OpaqueDrawing::Faces);
    const int differing = DifferingPixels(cubes, faces);
    std::printf("%s: %d of %d pixels differ between cubes and faces\n", name, differing, kWidth * kHeight);
    if (const char* keep = std::getenv("QUARNEL_KEEP_PICTURES")) {
        SavePicture(cubes, kWidth, kHeight, std::string(keep) + "/" + name + "_cubes.ppm");
        SavePicture(faces, kWidth, kHeight, std::string(keep) + "/" + name + "_faces.ppm");
    }
    return differing;
}

// Draws the scene with and without the walk through open space and answers
// how many pixels differ; allStats keeps the counts of the pass without.
int FacePicture::CompareWalked(const char* name) {
    SightWalking = false;
    const std::vector<uint8_t> all = Picture();
    allStats = LastPassStats;
    SightWalking = true;
    const std::vector<uint8_t> walked = Picture();
    EXPECT_TRUE(LastSightStats.walked);
    EXPECT_LE(LastPassStats.visible, allStats.visible);
    const int differing = DifferingPixels(all, walked);
    std::printf("%s: %d of %d pixels differ, %d of %d blocks listed\n", name, differing, kWidth * kHeight,
                LastPassStats.visible, allStats.visible);
    if (const char* keep = std::getenv("QUARNEL_KEEP_PICTURES")) {
        SavePicture(all, kWidth, kHeight, std::string(keep) + "/" + name + "_all.ppm");
        SavePicture(walked, kWidth, kHeight, std::string(keep) + "/" + name + "_walked.ppm");
    }
    return differing;
}

TEST_F(FacePicture, TheWalkThroughOpenSpaceKeepsThePictureOfOpenScenes) {
    BuildScene();
    EXPECT_LT(CompareWalked("scene_walk"), kWidth * kHeight / 200);
    ASSERT_TRUE(StartShipList());
    BuildStartAsteroid();
    EXPECT_LT(CompareWalked("asteroid_walk"), kWidth * kHeight / 200);
}

// Views of a hull with an inner wall and a window, from inside and from
// outside, and of a solid box, head-on, obliquely, past a corner and from
// beyond two of its sides: the walk leaves out most of the box.
TEST_F(FacePicture, TheWalkThroughOpenSpaceDrawsTheSamePictureOfClosedOnes) {
    const View views[] = {
        {"hull_inside", false, {96.5f, 101.5f, 93.0f}, -10.0f, 20.0f},
        {"hull_inside_wall", false, {108.5f, 100.5f, 75.0f}, 0.0f, 90.0f},
        {"hull_outside", false, {112.0f, 104.0f, 112.0f}, -15.0f, 25.0f},
        {"hull_window", false, {100.5f, 101.5f, 99.0f}, -5.0f, 0.0f},
        {"box_front", true, {110.5f, 110.5f, 128.0f}, 0.0f, 0.0f},
        {"box_corner", true, {126.0f, 123.0f, 126.0f}, -25.0f, 45.0f},
        {"box_beside", true, {131.0f, 110.0f, 124.0f}, 0.0f, 60.0f},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        StartAt(view);
        if (view.other) {
            const int low[3] = {100, 100, 100}, high[3] = {119, 119, 119};
            for (int z = low[2]; z <= high[2]; ++z)
                for (int y = low[1]; y <= high[1]; ++y)
                    for (int x = low[0]; x <= high[0]; ++x) Place(2, 1, x, y, z);
            SetCoordinates(Own());
            RebuildShipCaches(Own(), viewer);
        } else {
            const int low[3] = {90, 97, 60}, high[3] = {121, 106, 100};
            BuildHull(low, high, 104);
        }
        EXPECT_LT(CompareWalked(view.name), kWidth * kHeight / 200);
        if (view.other) {
            EXPECT_LT(LastPassStats.visible * 4, allStats.visible);
        }
    }
}

// The sky after the opaque geometry against the sky first, under
// everything: the lit scene with its glass block in front of the stars, the
// asteroid, and the hull's window from inside.
TEST_F(FacePicture, TheSkyDrawnLastGivesTheSamePicture) {
    const auto compare = [&](const char* name) {
        FrameSkyOrder = SkyOrder::First;
        const std::vector<uint8_t> first = Picture();
        FrameSkyOrder = SkyOrder::AfterOpaque;
        const std::vector<uint8_t> last = Picture();
        const int differing = DifferingPixels(first, last);
        std::printf("%s: %d of %d pixels differ with the sky last\n", name, differing, kWidth * kHeight);
        return differing;
    };
    BuildScene();
    EXPECT_EQ(compare("scene"), 0);
    ASSERT_TRUE(StartShipList());
    BuildStartAsteroid();
    EXPECT_EQ(compare("asteroid"), 0);
    ASSERT_TRUE(StartShipList());
    const int low[3] = {90, 97, 60}, high[3] = {121, 106, 100};
    BuildHull(low, high, 104);
    viewer.shipPos[2] = 98.0f;
    EXPECT_EQ(compare("window"), 0);
}

// The faces into space walled in between blocks left out against drawn,
// with the game's own light (the star, the corner shading): a wide plate of
// default blocks seen at a grazing angle from above, as a new player sees
// a big ship's roof, and the hull from inside and from outside. The
// picture stays; most of the plate's faces go.
TEST_F(FacePicture, LeavingOutFacesIntoWalledInSpaceKeepsThePicture) {
    GameOptions = Options{};
    GameOptions.antiAliasing = 0;
    const View views[] = {
        {"plate_grazing", true, {110.0f, 109.0f, 130.0f}, 0.0f, 0.0f},
        {"plate_turned", true, {110.0f, 109.0f, 130.0f}, -5.0f, 20.0f},
        {"plate_above", true, {104.5f, 104.0f, 112.5f}, -50.0f, 30.0f},
        {"hull_inside", false, {96.5f, 101.5f, 93.0f}, -10.0f, 20.0f},
        {"hull_outside", false, {112.0f, 104.0f, 112.0f}, -15.0f, 25.0f},
    };
    for (const View& view : views) {
        SCOPED_TRACE(view.name);
        StartAt(view);
        int32_t quads[2] = {0, 0};
        std::vector<uint8_t> pictures[2];
        for (int hide = 0; hide < 2; ++hide) {
            HideEnclosedFaces = hide == 1;
            if (hide == 1) {
                RebuildShipCaches(Own(), viewer);
            } else if (view.other) {
                BuildPlate();
            } else {
                const int low[3] = {90, 97, 60}, high[3] = {121, 106, 100};
                BuildHull(low, high, 104);
            }
            pictures[hide] = Picture();
            quads[hide] = GameVoxelList.drawnQuads;
        }
        const int differing = DifferingPixels(pictures[0], pictures[1]);
        std::printf("%s: %d of %d pixels differ, %d quads of %d drawn\n", view.name, differing, kWidth * kHeight,
                    quads[1], quads[0]);
        if (const char* keep = std::getenv("QUARNEL_KEEP_PICTURES")) {
            SavePicture(pictures[0], kWidth, kHeight, std::string(keep) + "/" + view.name + "_drawn.ppm");
            SavePicture(pictures[1], kWidth, kHeight, std::string(keep) + "/" + view.name + "_left_out.ppm");
        }
        EXPECT_LT(differing, kWidth * kHeight / 200);
        EXPECT_LT(quads[1], quads[0]);
        if (view.other) EXPECT_LT(quads[1] * 2, quads[0]);
    }
}

// The flat sides of neighbouring blocks joined into long quads against one
// quad per block, with the game's light, on the plate at a budget that
// leaves most of it at the medium and coarse levels, and on the lit scene.
TEST_F(FacePicture, JoiningFlatSidesKeepsThePicture) {
    GameOptions = Options{};
    GameOptions.antiAliasing = 0;
    GameOptions.maxVoxels = 500000;
    BuildPlate();
    const auto compare = [&](const char* name) {
        JoiningFlatSides = false;
        const std::vector<uint8_t> apart = Picture();
        const int32_t apartQuads = GameVoxelList.drawnQuads;
        JoiningFlatSides = true;
        const std::vector<uint8_t> joined = Picture();
        const int differing = DifferingPixels(apart, joined);
        std::printf("%s: %d of %d pixels differ, %d quads of %d drawn\n", name, differing, kWidth * kHeight,
                    GameVoxelList.drawnQuads, apartQuads);
        EXPECT_LT(differing, kWidth * kHeight / 200) << name;
        return std::pair{apartQuads, GameVoxelList.drawnQuads};
    };
    const float eye[3] = {110.0f, 109.0f, 130.0f};
    std::copy(eye, eye + 3, viewer.shipPos);
    for (const auto& [pitch, yaw] : {std::pair{0.0f, 0.0f}, {-5.0f, 20.0f}, {-30.0f, -10.0f}}) {
        viewer.pitch = pitch;
        viewer.yaw = yaw;
        const auto [apart, joined] = compare("plate");
        EXPECT_LT(joined + 1000, apart);
    }
    ASSERT_TRUE(StartShipList());
    viewer = Player{};
    viewer.shipPos[0] = 100.5f;
    viewer.shipPos[1] = 101.2f;
    viewer.shipPos[2] = 104.0f;
    viewer.aimFlags[0] = PreviewSuppressedBit;
    GameOptions.maxVoxels = 20000;
    BuildScene();
    compare("scene");
}

TEST_F(FacePicture, FacesDrawTheSamePictureAsCubes) {
    BuildScene();
    GameOptions.maxVoxels = 20000;
    const int differing = CompareBothWays("scene");
    EXPECT_GT(cubeStats.fullResolution, 3);
    EXPECT_LT(cubeStats.fullResolution + 10, cubeStats.visible);
    EXPECT_GT(GameVoxelList.drawnQuads, 0);
    EXPECT_LT(differing, kWidth * kHeight / 500);
    EXPECT_TRUE(GlCheckpoint("after the pictures"));
}

TEST_F(FacePicture, AChangedBlockIsDrawnChangedInTheNextFrame) {
    BuildScene();
    const std::vector<uint8_t> before = Picture();
    // The cube beside the riveted block becomes copper.
    ASSERT_TRUE(RemoveBlockLocked(Own(), 97, 100, 100));
    Place(2, 4, 97, 100, 100);
    SetCoordinates(Own());
    const std::vector<uint8_t> changed = Picture();
    EXPECT_GT(DifferingPixels(before, changed), 2000);
    ASSERT_TRUE(RemoveBlockLocked(Own(), 97, 100, 100));
    Place(2, 1, 97, 100, 100);
    SetCoordinates(Own());
    EXPECT_LT(DifferingPixels(before, Picture()), 50);
}

TEST_F(FacePicture, ARemovedBlockDisappears) {
    BuildScene();
    const std::vector<uint8_t> before = Picture();
    ASSERT_TRUE(RemoveBlockLocked(Own(), 99, 100, 100));
    const std::vector<uint8_t> removed = Picture();
    EXPECT_GT(DifferingPixels(before, removed), 2000);
    // The same scene built without that block.
    ASSERT_TRUE(StartShipList());
    skipped = {99, 100, 100};
    BuildScene();
    EXPECT_LT(DifferingPixels(removed, Picture()), 50);
}

// The budget is MaxVoxels times the frame rate's detail scale.
TEST_F(FacePicture, NoBlockIsDrawnTwiceOrMissingWhateverTheBudget) {
    BuildScene();
    int fineAtWholeScale = 0;
    for (const auto& [budget, scale] : {std::pair{3000u, 1.0f}, {20000u, 1.0f}, {200000u, 1.0f}, {200000u, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << budget << " at " << scale);
        GameOptions.maxVoxels = budget;
        DetailScale = scale;
        EXPECT_LT(CompareBothWays("budget"), kWidth * kHeight / 500);
        if (scale == 1.0f) fineAtWholeScale = LastPassStats.fullResolution;
        else EXPECT_LT(LastPassStats.fullResolution, fineAtWholeScale);
        // No face twice, and no block both as faces of its cells and as its
        // whole-block cube (in faces or as one voxel).
        const std::vector<FaceVertex>& corners = GameVoxelList.publishedFaces.vertices;
        std::set<std::vector<float>> quads;
        std::set<std::vector<int>> faced, whole;
        for (size_t q = 0; q + 3 < corners.size(); q += 4) {
            std::vector<float> key;
            float centre[3] = {0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                key.insert(key.end(), {corners[q + k].x, corners[q + k].y, corners[q + k].z});
                centre[0] += corners[q + k].x / 4;
                centre[1] += corners[q + k].y / 4;
                centre[2] += corners[q + k].z / 4;
            }
            EXPECT_TRUE(quads.insert(key).second);
            // Half a sub-voxel back into the block the face belongs to.
            const int d = corners[q].direction;
            centre[d / 2] += d % 2 == 0 ? -1.0f / 32 : 1.0f / 32;
            const std::vector<int> cell = {static_cast<int>(centre[0]), static_cast<int>(centre[1]),
                                           static_cast<int>(centre[2])};
            // A whole block's side is inset from its cell on both other axes.
            const int u = (d / 2 + 1) % 3;
            const float span = std::abs((&corners[q + 2].x)[u] - (&corners[q].x)[u]);
            (std::abs(span - (1.0f - 2 * kWholeInset)) < 1e-4f ? whole : faced).insert(cell);
        }
        for (const std::vector<int>& cell : whole) EXPECT_EQ(faced.count(cell), 0u);
        if (budget == 3000u) {
            EXPECT_FALSE(whole.empty());  // the farthest blocks get no cells
        }
        const float* floats = GameVoxelList.publishedFloats;
        for (int v = 0; v < GameVoxelList.publishedCount / 4; ++v) {
            if (floats[4 * v + 3] != 15.875f) continue;
            const std::vector<int> cell = {static_cast<int>(floats[4 * v]), static_cast<int>(floats[4 * v + 1]),
                                           static_cast<int>(floats[4 * v + 2])};
            EXPECT_EQ(faced.count(cell), 0u);
        }
    }
}

// A switched-on lamp (left) glows: its core shows in its own near-white
// colour, brighter than any lit side could show it. The same lamp switched
// off (right) is dark. Drawn both ways, as faces and as cubes; what the
// sky alone shows that bright (its stars) does not count.
TEST_F(FacePicture, ALitLampGlowsAndASwitchedOffOneIsDark) {
    GameOptions.flashlight = 0;
    auto bright = [](const std::vector<uint8_t>& picture, size_t p) {
        return picture[p] > 240 && picture[p + 1] > 235 && picture[p + 2] > 210;
    };
    const std::vector<uint8_t> sky = Picture();
    Place(640, 1, 99, 101, 101);
    Place(647, 1, 102, 101, 101);
    SetCoordinates(Own());
    RebuildShipCaches(Own(), viewer);
    for (OpaqueDrawing drawing : {OpaqueDrawing::Faces, OpaqueDrawing::Voxels}) {
        const std::vector<uint8_t> picture = PictureBy(drawing);
        int glowing[2] = {0, 0};
        for (size_t p = 0; p < picture.size(); p += 4)
            if (bright(picture, p) && !bright(sky, p)) ++glowing[(p / 4) % kWidth < kWidth / 2 ? 0 : 1];
        EXPECT_GT(glowing[0], 500) << "the lit lamp";
        EXPECT_EQ(glowing[1], 0) << "the switched-off lamp";
    }
}

TEST_F(FacePicture, TheStartAsteroidLooksTheSame) {
    BuildStartAsteroid();
    EXPECT_LT(CompareBothWays("asteroid"), kWidth * kHeight / 500);
}

}  // namespace
