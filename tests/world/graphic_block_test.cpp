/*
 * Checks the graphic record that goes with a placed block: how its voxel caches are freed and what
 * the text dump prints. Each test places blocks on the fixture ship, looks up their records, fills
 * them by hand with GiveCaches and then calls the code under test. The frees are judged by the
 * pointers, counts and flags left in the record, so the helper sets these to non-zero values
 * first.
 */
#include "world/graphic_block.h"

#include <string>

#include <gtest/gtest.h>

#include "world/block_access.h"
#include "world/block_dump.h"
#include "world/lighting.h"
#include "world_fixture.h"

namespace {

class GraphicBlockTest : public WorldTest {
protected:
    // Caches of the given size on one record, as the voxel cache builds them.
    static void GiveCaches(GraphicBlock& graphic, int16_t count) {
        graphic.Mesh = new MeshCache{};
        for (int level = 0; level < MeshLevelCount; ++level) {
            // Each array holds one element more than the count stored below, so a count of 7 gives
            // 8 zeroed elements.
            graphic.Mesh->Voxels[level] = new CacheVoxel[count + 1]{};
            graphic.Mesh->Colours[level] = new CacheColour[count + 1]{};
            graphic.MeshCount[level] = count;
        }
        // A non-zero colour and the rebuild flag give the later checks something to see cleared.
        graphic.LitColour[0] = 90;
        graphic.GfxFlags |= GfxRebuild;
    }
    GraphicBlock& PlacedGraphic(int x, int y, int z) {
        Block* block;
        GraphicBlock* graphic;
        EXPECT_EQ(PlaceBlock(ship, MakeBlock(kAnimated), x, y, z), 1);
        EXPECT_TRUE(LocateBlock(ship, x, y, z, block, graphic));
        return *graphic;
    }
};

}  // namespace

TEST_F(GraphicBlockTest, FreeingCachesFreesTheWholeFrameRing) {
    GraphicBlock& own = PlacedGraphic(50, 50, 50);
    GiveCaches(own, 7);
    // Three frames: own -> second -> last -> back to own.
    GraphicBlock* second = new GraphicBlock();
    GraphicBlock* last = new GraphicBlock();
    GiveCaches(*second, 3);
    GiveCaches(*last, 2);
    own.NextFrame = second;
    second->NextFrame = last;
    // The ring closes on the block's own record, so a walk that waits for a null link would not
    // end. The own record is read again after the free and must outlive it, unlike the two frames
    // made with new.
    last->NextFrame = &own;
    last->FrameDuration = FrameLast | 5;
    ASSERT_TRUE(FreeMeshCaches(own));
    EXPECT_EQ(own.Mesh, nullptr);
    EXPECT_EQ(own.NextFrame, nullptr);
    EXPECT_EQ(own.MeshCount[MeshFineOpaque], 0);
    EXPECT_EQ(own.MeshCount[MeshCoarse], 0);
    EXPECT_EQ(own.GfxFlags & GfxRebuild, 0);
    EXPECT_EQ(own.LitColour[0], 0);
    // With the cache pointer already null there is nothing left to free, and the second call
    // reports that.
    EXPECT_FALSE(FreeMeshCaches(own));
}

TEST_F(GraphicBlockTest, FreeingEveryCacheLeavesLightsAlone) {
    GraphicBlock& a = PlacedGraphic(50, 50, 50);
    // At x 500 the second block is far from the first, so the sweep has to cover distant parts of
    // the ship.
    GraphicBlock& b = PlacedGraphic(500, 50, 50);
    GiveCaches(a, 1);
    GiveCaches(b, 1);
    ASSERT_EQ(AddLightEntry(ship, LightEntry{1, 0, 0, 5, 5, 5, 0}, 50, 50, 50), LookupFound);
    FreeAllMeshCaches(ship);
    EXPECT_FALSE(HasMeshCaches(a));
    EXPECT_FALSE(HasMeshCaches(b));
    EXPECT_EQ(a.LightCount, 1);
    EXPECT_FALSE(FreeMeshCachesAt(ship, 50, 50, 50));
}

TEST_F(GraphicBlockTest, DumpShowsCachesAndDamage) {
    Block damaged = MakeBlock(kCube);
    SetBlockState(damaged, BlockDamaged);
    ASSERT_EQ(PlaceBlock(ship, damaged, 50, 50, 50), 1);
    Block* block;
    GraphicBlock* graphic;
    ASSERT_TRUE(LocateBlock(ship, 50, 50, 50, block, graphic));
    // The damaged state alone brings no array, so one is attached here.
    graphic->Damage = new DamageArray{};
    GiveCaches(*graphic, 12);
    testing::internal::CaptureStdout();
    DumpBlock(ship, 50, 50, 50);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("info: Block has Damage Array \n#  ID \nCache: 12 0 \nTemp: 200.000000 \n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Dmg:  1   1   1    1 \n"), std::string::npos);
}
