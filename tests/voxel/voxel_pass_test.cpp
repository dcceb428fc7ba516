#include "voxel/voxel_pass.h"

#include <functional>
#include <vector>

#include "voxel/block_cache.h"
#include "voxel/detail_control.h"
#include "voxel/frustum.h"
#include "voxel/tool_overlay.h"
#include "voxel_fixture.h"

namespace {

// The viewer stands at (100.5, 100.5, 120.5) looking along -z. The budget
// is the same whether the opaque levels become faces or cubes; counted in
// cubes, every voxel it spends shows in the list.
class VoxelPassTest : public VoxelTest {
protected:
    // CachePerFrame alone limits the rebuilds here, whatever the time.
    void SetUp() override {
        // The base set-up comes first because it resets the options and the world; the pass
        // settings are changed on top of it.
        VoxelTest::SetUp();
        PassDrawing = OpaqueDrawing::Voxels;
        rebuildSeconds = RebuildSeconds;
        RebuildSeconds = 0.0;
    }
    void TearDown() override {
        PassDrawing = OpaqueDrawing::Faces;
        // RebuildSeconds is a global that the base fixture doesn't reset, so the saved value goes
        // back here.
        RebuildSeconds = rebuildSeconds;
        VoxelTest::TearDown();
    }
    double rebuildSeconds = 0.0;

    // Three cubes straight ahead, far enough apart to show all their faces.
    void PlaceRow() {
        // Nearest first, as seen from z 120.5; the tests rely on the block at 110 being served
        // before the other two.
        for (int z : {110, 105, 100}) Place(MakeBlock(kCube), 100, 100, z);
    }

    int Voxels() const { return GameVoxelList.publishedCount / 4; }
    const float* Floats() const { return GameVoxelList.publishedFloats; }
    const uint8_t* Bytes() const { return GameVoxelList.publishedBytes; }

    // A copy, because the next pass may swap the published arrays with the produced ones and write
    // over them.
    std::vector<float> PublishedFloats() const { return std::vector<float>(Floats(), Floats() + 4 * Voxels()); }

    // Passes until one skips its walk; answers the walks, at most 5.
    int WalkUntilIdle() {
        // An answer of 5 means that no pass was idle; a smaller one means that the last pass
        // skipped its walk.
        int walks = 0;
        while (walks < 5 && RunChangedBlockPass(GameVoxelList, player)) ++walks;
        return walks;
    }

    int CountSize(float size) const {
        int n = 0;
        // The exact comparison works because the sizes 1, 2, 4 and 15.875 are all exact in a
        // float.
        for (int i = 0; i < Voxels(); ++i) n += Floats()[4 * i + 3] == size;
        return n;
    }
};

TEST_F(VoxelPassTest, LevelOfDetailOffGivesTheNearestBlockAllItsVoxels) {
    PlaceRow();
    GameOptions.levelOfDetail = 0;
    // Far below the 1352 voxels of one cube, yet the nearest block is still drawn in full. That
    // uses up the budget, and the other two become one voxel each: 1352 + 2 = 1354.
    GameOptions.maxVoxels = 10;
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.visible, 3);
    EXPECT_EQ(LastPassStats.fullResolution, 1);
    EXPECT_EQ(CountSize(1.0f), 1352);
    EXPECT_EQ(CountSize(15.875f), 2);
    EXPECT_EQ(Voxels(), 1354);
    // The nearest block's voxels come first.
    EXPECT_GE(Floats()[2], 110.0f);
}

TEST_F(VoxelPassTest, NegativeBudgetDrawsEveryBlockWhole) {
    PlaceRow();
    // With nothing to spend, even the nearest block is drawn as a single voxel.
    GameOptions.maxVoxels = 0;
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.fullResolution, 0);
    EXPECT_EQ(Voxels(), 3);
    EXPECT_EQ(CountSize(15.875f), 3);
}

TEST_F(VoxelPassTest, LevelOfDetailSpendsTheBudgetNearestFirst) {
    PlaceRow();
    GameOptions.maxVoxels = 1352 + 300;  // fine for one, medium for the next
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(CountSize(1.0f), 1352);
    // After the first block 300 voxels are left, enough for the medium shell of 8^3 - 6^3 = 296.
    // The last block still gets its coarse shell of 4^3 - 2^3 = 56 although only 4 remain, so the
    // total may pass the budget.
    EXPECT_EQ(CountSize(2.0f), 296);
    EXPECT_EQ(CountSize(4.0f), 56);
}

// The frame rate's share of the budget is spent like a smaller MaxVoxels.
TEST_F(VoxelPassTest, TheDetailScaleSharesTheBudget) {
    PlaceRow();
    GameOptions.maxVoxels = 16 * (1352 + 300);
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.fullResolution, 3);
    EXPECT_EQ(CountSize(1.0f), 3 * 1352);
    DetailScale = 1.0f / 16;
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.fullResolution, 1);
    EXPECT_EQ(CountSize(1.0f), 1352);
    EXPECT_EQ(CountSize(2.0f), 296);
    EXPECT_EQ(CountSize(4.0f), 56);
}

// A pass that builds caches in bulk (a loaded ship) says so, so that the
// slow frames meanwhile do not lower the detail; a pass with a few
// rebuilds does not.
TEST_F(VoxelPassTest, APassBuildingCachesInBulkSaysSo) {
    for (int x = 96; x <= 104; x += 2) {
        for (int y = 96; y <= 104; y += 2) {
            for (int z : {90, 95}) Place(MakeBlock(kCube), x, y, z);
        }
    }
    GameOptions.cachePerFrame = 1000;
    RunBlockPass(GameVoxelList, player);
    EXPECT_GE(LastPassStats.rebuilt, kBulkCacheBuild);
    EXPECT_TRUE(BulkCacheBuilding);
    Place(MakeBlock(kCube), 100, 100, 100);
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.rebuilt, 1);
    EXPECT_FALSE(BulkCacheBuilding);
}

TEST_F(VoxelPassTest, BlocksBeyondTheRebuildLimitAreDrawnWholeInTheirLitColour) {
    PlaceRow();
    GameOptions.cachePerFrame = 1;
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.rebuilt, 1);
    EXPECT_EQ(CountSize(1.0f), 1352);
    // Both blocks without a cache shrink to one voxel, and the one rebuild went to the nearest
    // block.
    ASSERT_EQ(CountSize(15.875f), 2);
    const int last = Voxels() - 1;
    EXPECT_EQ(Floats()[4 * last + 3], 15.875f);
    // Unlit steel: the light sums start at 1 of 255, so its red comes out 0,
    // which is stored and drawn as 1.
    EXPECT_EQ(Bytes()[4 * last], 1);
}

TEST_F(VoxelPassTest, PreviewSortsFirstAndIsNotCountedAgainstTheRebuildLimit) {
    PlaceRow();
    GameOptions.cachePerFrame = 1;
    // The fixture suppresses the preview with this flag; clearing it lets the build block appear
    // at placeCell, nearer than the row.
    player.aimFlags[0] = 0;
    player.buildBlock = MakeBlock(kCube);
    player.placeCell[0] = 100;
    player.placeCell[1] = 100;
    player.placeCell[2] = 115;
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.visible, 4);
    EXPECT_EQ(GameVoxelList.visible[0].graphic, &PreviewBlock);
    EXPECT_EQ(LastPassStats.rebuilt, 1);
    // This counts the blocks granted full resolution by the budget, not those drawn so. Only the
    // preview and the one rebuilt block have caches, hence the two shells counted below.
    EXPECT_EQ(LastPassStats.fullResolution, 4);
    // The preview's voxels are translucent, at its alpha, after the opaque ones.
    EXPECT_EQ(Bytes()[4 * (Voxels() - 1) + 3], kBuildPreviewAlpha);
    EXPECT_EQ(CountSize(1.0f), 2 * 1352);
}

TEST_F(VoxelPassTest, NoPreviewWhileStandingInTheAimedCell) {
    PlaceRow();
    player.aimFlags[0] = 0;
    player.aimMarker = MakeBlock(kCube);
    player.aimCell[0] = 100;
    player.aimCell[1] = 100;
    // The viewer at (100.5, 100.5, 120.5) stands in this cell, so the marker is left out. At z 117
    // it is three cells ahead and becomes the fourth visible block.
    player.aimCell[2] = 120;
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.visible, 3);
    player.aimCell[2] = 117;
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.visible, 4);
}

TEST_F(VoxelPassTest, BlocksBehindTheViewerAreCulled) {
    Place(MakeBlock(kCube), 100, 100, 110);
    Place(MakeBlock(kCube), 100, 100, 130);
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.visible, 1);
    EXPECT_EQ(BoxInFrustum(90, 90, 130, 110, 110, 140, 100.5f, 100.5f, 120.5f), 0);
    EXPECT_EQ(BoxInFrustum(90, 90, 100, 110, 110, 110, 100.5f, 100.5f, 120.5f), 1);
    // The class tells more than the plain test: a box wholly in view gives 2, while one that
    // surrounds the viewer and is only partly in view gives 1.
    EXPECT_EQ(BoxFrustumClass(99, 99, 100, 102, 102, 110, 100.5f, 100.5f, 120.5f), 2);
    EXPECT_EQ(BoxFrustumClass(0, 0, 0, 1000, 1000, 1000, 100.5f, 100.5f, 120.5f), 1);
}

TEST_F(VoxelPassTest, OtherShipAtTheSameSolarPositionIsDrawnWhereItsBlocksLie) {
    ASSERT_EQ(AddShip(), 1);
    Ship& other = WorldShips.Ships[1];
    std::memcpy(other.SolarLoc, Own().SolarLoc, sizeof(other.SolarLoc));
    const struct {
        int x;
        Visibility visibility;
    } cases[] = {{100, Visible}, {104, MaybeVisible}, {108, NotVisible}, {112, ErrorVisible}};
    for (const auto& c : cases) {
        ASSERT_EQ(PlaceBlockAt(other, MakeBlock(kCube), c.x, 100, 100), 1);
    }
    SetCoordinates(other);
    for (const auto& c : cases) {
        Block* block = nullptr;
        GraphicBlock* graphic = nullptr;
        ASSERT_TRUE(LocateBlock(other, c.x, 100, 100, block, graphic));
        SetVisibility(*graphic, c.visibility);
    }
    RunBlockPass(GameVoxelList, player);
    // A block placed since the ship was loaded has no class yet; it shows.
    ASSERT_EQ(Voxels(), 2);
    EXPECT_EQ(GameVoxelList.otherVoxelCount, 2);
    EXPECT_FLOAT_EQ(Floats()[0], 100.46875f);
    EXPECT_FLOAT_EQ(Floats()[2], 100.46875f);
    EXPECT_EQ(Bytes()[3], 255);
}

TEST_F(VoxelPassTest, ShipWithoutRootStillGetsParticles) {
    FreeShip(Own());
    // Freed and set up anew, the ship has no blocks to walk; the loose voxel must still reach the
    // list, where it counts among the other voxels.
    InitShip(Own());
    AppendFreeVoxel(FreeVoxel{100, 100, 100, 0, 0, 0, 10, 20, 30, 12});
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.visible, 0);
    EXPECT_EQ(Voxels(), 1);
    EXPECT_EQ(GameVoxelList.otherVoxelCount, 1);
}

TEST_F(VoxelPassTest, PassHandsTheListOverAndKeepsBothPairs) {
    PlaceRow();
    RunBlockPass(GameVoxelList, player);
    const float* first = GameVoxelList.publishedFloats;
    EXPECT_EQ(GameVoxelList.uploaded, 0);
    EXPECT_GT(GameVoxelList.publishedCount, 0);
    // Stands in for the renderer, which would have taken the list; the next hand-over must clear
    // the mark again.
    GameVoxelList.uploaded = 1;
    Place(MakeBlock(kCube), 100, 100, 95);  // a new list, not the same again
    RunBlockPass(GameVoxelList, player);
    // The arrays published first are now the ones to fill: the pass swaps two pairs and allocates
    // no new one here.
    EXPECT_EQ(GameVoxelList.producedFloats, first);
    EXPECT_EQ(GameVoxelList.uploaded, 0);
}

TEST_F(VoxelPassTest, RebuildsGoOnPastTheMinimumWhileTheTimeLasts) {
    // 26 cubes with a gap between each two, so that none hides its neighbour.
    for (int z = 60; z <= 110; z += 2) Place(MakeBlock(kCube), 100, 100, z);
    GameOptions.cachePerFrame = 1;
    // Ample time for all of them: cachePerFrame is then only the number of rebuilds a pass may do
    // even when its time is up.
    RebuildSeconds = 10.0;
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastPassStats.rebuilt, LastPassStats.visible);
    for (int i = 0; i < GameVoxelList.visibleCount; ++i) EXPECT_TRUE(HasMeshCaches(*GameVoxelList.visible[i].graphic));
}

TEST_F(VoxelPassTest, AnUnchangedListIsNotHandedOverAgain) {
    PassDrawing = OpaqueDrawing::Faces;
    PlaceRow();
    RunBlockPass(GameVoxelList, player);
    const std::vector<FaceVertex> first = GameVoxelList.publishedFaces.vertices;
    ASSERT_FALSE(first.empty());
    GameVoxelList.uploaded = 1;
    RunBlockPass(GameVoxelList, player);
    // The mark survives, so the second pass found the same list and published nothing.
    EXPECT_EQ(GameVoxelList.uploaded, 1);
    // A removed block is a changed list.
    RemoveBlockLocked(Own(), 100, 100, 105);
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(GameVoxelList.uploaded, 0);
    EXPECT_LT(GameVoxelList.publishedFaces.vertices.size(), first.size());
}

TEST_F(VoxelPassTest, GlassIsDrawnLastAndSortedNearestFirst) {
    // The glass is nearer than the steel, so sorting by distance alone would put it first; the
    // order checked below comes from its being translucent.
    Place(MakeBlock(kGlassCube, kGlass), 100, 100, 110);
    Place(MakeBlock(kCube), 100, 100, 100);
    RunBlockPass(GameVoxelList, player);
    ASSERT_EQ(Voxels(), 2 * 1352);
    // Opaque steel first, then the glass, nearest voxel first.
    EXPECT_EQ(Bytes()[3], 255);
    const int firstGlass = 1352;
    // Equal alpha at both ends shows that the whole second half is bounded by glass. Larger z is
    // nearer to the viewer, so z must not rise from first to last.
    EXPECT_EQ(Bytes()[4 * firstGlass + 3], Bytes()[4 * (Voxels() - 1) + 3]);
    EXPECT_GE(Floats()[4 * firstGlass + 2], Floats()[4 * (Voxels() - 1) + 2]);
}

// The guard walk never comes between the passes of these tests.
// A building tool's mark (a mirror plane) that a key switches on while
// neither the world nor the player changes.
bool toolMarkShown = false;
void OneToolMark(const Player&, std::vector<OverlayVoxel>& out) {
    if (toolMarkShown) out.push_back(OverlayVoxel{100.0f, 101.0f, 100.0f, 1.0f, {0, 255, 255, 120}});
}

class IdlePassTest : public VoxelPassTest {
protected:
    void SetUp() override {
        VoxelPassTest::SetUp();
        idleWalkSeconds = IdleWalkSeconds;
        IdleWalkSeconds = 1.0e9;
        toolMarkShown = false;
        SetToolOverlaySource(OneToolMark);
    }
    void TearDown() override {
        SetToolOverlaySource(nullptr);
        IdleWalkSeconds = idleWalkSeconds;
        VoxelPassTest::TearDown();
    }
    double idleWalkSeconds = 0.0;
};

TEST_F(IdlePassTest, AnIdlePassDoesNotWalkAndAChangeIsDrawnInTheNext) {
    PlaceRow();
    GameOptions.maxVoxels = 16 * (1352 + 300);  // a sixteenth draws the far blocks coarser
    ASSERT_LT(WalkUntilIdle(), 5);
    EXPECT_FALSE(RunChangedBlockPass(GameVoxelList, player));
    const struct {
        const char* change;
        std::function<void()> apply;
        bool changesList;
    } cases[] = {
        {"placed block", [&] { Place(MakeBlock(kCube), 100, 100, 95); }, true},
        {"removed block", [&] { RemoveBlockLocked(Own(), 100, 100, 105); }, true},
        {"rebuild mark", [&] { MarkForRebuild(Own(), 100, 100, 110); }, false},
        {"detail scale lowered", [] { DetailScale = 1.0f / 16; }, true},
        {"detail scale raised", [] { DetailScale = 1.0f; }, true},
        {"player turned", [&] { player.yaw += 180.0f; }, true},
        {"player moved past the blocks", [&] { player.shipPos[2] = 80.5f; }, true},
        {"tool mark switched on", [] { toolMarkShown = true; }, true},
        {"tool mark switched off", [] { toolMarkShown = false; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const std::vector<float> before = PublishedFloats();
        c.apply();
        EXPECT_TRUE(RunChangedBlockPass(GameVoxelList, player));
        if (c.changesList) {
            EXPECT_NE(PublishedFloats(), before);
        }
        EXPECT_LT(WalkUntilIdle(), 5);
    }
}

TEST_F(IdlePassTest, LooseVoxelsAndRunningAnimationsKeepThePassWalking) {
    const struct {
        const char* scene;
        std::function<void()> make;
    } cases[] = {
        {"loose voxel",
         [] {
             AppendFreeVoxel(FreeVoxel{100, 100, 100, 0, 0, 0, 10, 20, 30, 5});
         }},
        {"animated block", [&] { Place(MakeBlock(kAnimHead), 100, 100, 100); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        InitFreeVoxels();
        // A new ship list and the cleared loose voxels keep one scene from holding the next one
        // awake.
        ASSERT_TRUE(StartShipList());
        c.make();
        // Five passes are fewer than the 17 emissions of one animation frame, so the picture
        // hasn't changed yet. The walks must go on all the same, because they are what moves the
        // frame's clock.
        EXPECT_EQ(WalkUntilIdle(), 5);
    }
}

}  // namespace
