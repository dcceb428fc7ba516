// The walk through open space on a solid box of full cubes seen from in
// front: only blocks that open space touches are listed, a removed block
// opens the view onto the one behind it in the next pass, and a ship spread
// too far for the walk's grid is listed as without it.
#include <algorithm>

#include <gtest/gtest.h>

#include "voxel/sight_walk.h"
#include "voxel/voxel_list.h"
#include "voxel/voxel_pass.h"
#include "voxel_fixture.h"
#include "world/block_access.h"

namespace {

class SightWalkTest : public VoxelTest {
protected:
    void SetUp() override {
        VoxelTest::SetUp();
        ComponentTable[kCube].code = 2;  // a component that fills its cell
        for (int z = 100; z < 110; ++z)
            for (int y = 95; y < 105; ++y)
                for (int x = 95; x < 105; ++x) PlaceBlockAt(Own(), MakeBlock(kCube), x, y, z);
        SetCoordinates(Own());
    }
    void TearDown() override {
        SightWalking = true;
        VoxelTest::TearDown();
    }

    bool Listed(int x, int y, int z) const {
        const VisibleEntry* begin = GameVoxelList.visible;
        return std::any_of(begin, begin + GameVoxelList.visibleCount, [&](const VisibleEntry& e) {
            return e.graphic->PosX == x && e.graphic->PosY == y && e.graphic->PosZ == z;
        });
    }
    // Blocks listed that no open space touches: inside the box.
    int ListedInside() const {
        int inside = 0;
        for (int i = 0; i < GameVoxelList.visibleCount; ++i) {
            const GraphicBlock& g = *GameVoxelList.visible[i].graphic;
            inside += g.PosX > 95 && g.PosX < 104 && g.PosY > 95 && g.PosY < 104 && g.PosZ > 100 && g.PosZ < 109;
        }
        return inside;
    }
};

TEST_F(SightWalkTest, OnlyBlocksThatOpenSpaceTouchesAreListed) {
    SightWalking = false;
    RunBlockPass(GameVoxelList, player);
    const int all = LastPassStats.visible;
    EXPECT_GT(ListedInside(), 0);
    SightWalking = true;
    RunBlockPass(GameVoxelList, player);
    EXPECT_TRUE(LastSightStats.walked);
    EXPECT_EQ(ListedInside(), 0);
    EXPECT_TRUE(Listed(100, 100, 109));
    EXPECT_LT(LastPassStats.visible * 4, all);
}

TEST_F(SightWalkTest, ARemovedBlockShowsTheOneBehindItInTheNextPass) {
    RunBlockPass(GameVoxelList, player);
    EXPECT_FALSE(Listed(100, 100, 108));
    const uint64_t surveyed = LastSightStats.surveyed;
    ASSERT_TRUE(RemoveBlock(Own(), 100, 100, 109));
    RunBlockPass(GameVoxelList, player);
    EXPECT_EQ(LastSightStats.surveyed, surveyed + 1);
    EXPECT_FALSE(Listed(100, 100, 109));
    EXPECT_TRUE(Listed(100, 100, 108));
    ASSERT_EQ(PlaceBlock(Own(), MakeBlock(kCube), 100, 100, 109), 1);
    RunBlockPass(GameVoxelList, player);
    EXPECT_TRUE(Listed(100, 100, 109));
    EXPECT_FALSE(Listed(100, 100, 108));
}

TEST_F(SightWalkTest, AShipTooSpreadOutForTheGridIsListedWhole) {
    PlaceBlockAt(Own(), MakeBlock(kCube), 9990, 9990, 9990);
    SetCoordinates(Own());
    RunBlockPass(GameVoxelList, player);
    EXPECT_FALSE(LastSightStats.walked);
    EXPECT_GT(ListedInside(), 0);
}

}  // namespace
