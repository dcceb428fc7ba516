#include "world/block_access.h"

#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "world/graphic_block.h"
#include "world/ship.h"
#include "world/ship_summary.h"
#include "world_fixture.h"

namespace {

class BlockAccess : public WorldTest {
protected:
    // The chunk must already exist, since the result of the lookup is not checked. Emptied chunks
    // still qualify: removal leaves the chunk in the tree.
    ChunkSlot& ChunkAt(int x, int y, int z) {
        TreePath path;
        LocateInTree(ship, SplitCoordinate(x, y, z), path);
        return *path.Chunk;
    }
    // Gives a block caches, so the rebuild marks show.
    void GiveCaches(int x, int y, int z) {
        Block* block;
        GraphicBlock* graphic;
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(LocateBlock(ship, x, y, z, block, graphic));
        graphic->Mesh = new MeshCache{};
        // The array's length and its MeshCount entry have to agree, here at one voxel. The caches
        // belong to the block from now on, and RemoveBlock frees them.
        graphic->Mesh->Voxels[MeshFineOpaque] = new CacheVoxel[1]{};
        graphic->MeshCount[MeshFineOpaque] = 1;
    }
    // Answers 0xff, with every flag set, when no block is found, so callers place the block first.
    uint8_t GfxFlagsAt(int x, int y, int z) {
        Block* block;
        GraphicBlock* graphic;
        return LocateBlock(ship, x, y, z, block, graphic) ? graphic->GfxFlags : 0xff;
    }
};

}  // namespace

TEST_F(BlockAccess, GetBlockAnswersEveryLevel) {
    Block out{};
    EXPECT_EQ(GetBlock(ship, 5000, 5000, 5000, out), LookupNoMegaChunk);
    Block templ = MakeBlock(kCube, kSteel, 3, 2);
    ASSERT_EQ(PlaceBlock(ship, templ, 5000, 5000, 5000), 1);
    // Each probe shares one more level with the placed block: y = 5100 only the MegaChunk, y =
    // 5010 the SuperChunk too, and x = 5001 the Chunk itself, where just the cell is empty.
    EXPECT_EQ(GetBlock(ship, 5000, 5100, 5000, out), LookupNoSuperChunk);
    EXPECT_EQ(GetBlock(ship, 5000, 5010, 5000, out), LookupNoChunk);
    EXPECT_EQ(GetBlock(ship, 5001, 5000, 5000, out), LookupEmpty);
    // GetBlock leaves Aux as the caller had it, so this marker must survive the successful read
    // below.
    out.Aux = 77;
    ASSERT_EQ(GetBlock(ship, 5000, 5000, 5000, out), LookupFound);
    EXPECT_EQ(out.Temperature, PlacedTemperature);
    EXPECT_EQ(BlockState(out), BlockWhole);
    EXPECT_EQ(BlockFacing(out), 3);
    EXPECT_EQ(BlockRotation(out), 2);
    EXPECT_EQ(out.Component, kCube);
    EXPECT_EQ(out.Aux, 77u);
    EXPECT_TRUE(BlockExists(ship, 5000, 5000, 5000));
    EXPECT_FALSE(BlockExists(ship, 5001, 5000, 5000));
}

TEST_F(BlockAccess, OutOfBoundsReadsPrintAndLog) {
    Block out{};
    // Out-of-range reads print the coordinate to stdout as well as logging a line, so both
    // channels are checked.
    testing::internal::CaptureStdout();
    EXPECT_EQ(GetBlock(ship, 10000, 0, 0, out), LookupOutOfBounds);
    EXPECT_FALSE(BlockExists(ship, -1, 0, 0));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("10000 0 0 :"), 0u);
    EXPECT_NE(printed.find("-1 0 0 :"), std::string::npos);
    EXPECT_TRUE(ErrorLogContains("*ERR: Block get attempt outside bounds \n"));
    // Valid coordinates run from 0 to 9999, so 10000 is the first one refused. Placing answers 0
    // and removing answers false, and the tree is left alone.
    EXPECT_EQ(PlaceBlock(ship, MakeBlock(kCube), 0, 10000, 0), 0);
    EXPECT_FALSE(RemoveBlock(ship, 0, 0, -5));
    EXPECT_TRUE(ErrorLogContains("*ERR: Block place attempt outside bounds \n"));
}

// A caller stuck on an out-of-range cell asks every tick; the log gets a
// few lines a second, not one per ask.
TEST_F(BlockAccess, OutOfBoundsLinesAreAFewASecond) {
    testing::internal::CaptureStdout();
    // Every ask must still be answered with false; the limit applies to the log lines only. The
    // printed text is captured just to keep it out of the test's output.
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(BlockExists(ship, -1, i, 0));
    testing::internal::GetCapturedStdout();
    int lines = 0;
    // ErrorLogLines gives lines without their newline, unlike the text that ErrorLogContains looks
    // for.
    for (const std::string& line : ErrorLogLines()) lines += line == "*ERR: Block get attempt outside bounds ";
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 2 * LogRatePerSecond);  // the loop may straddle a second
}

TEST_F(BlockAccess, PlacingOverABlockReplacesItsCounts) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kAnimated), 5000, 5000, 5000), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kRemovable), 5001, 5000, 5000), 1);
    // If an overwrite did not give back the old block's count first, the animated count would
    // stand at 3 after these rounds instead of 1.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(PlaceBlock(ship, MakeBlock(kAnimated), 5000, 5000, 5000), 1);
        ASSERT_EQ(PlaceBlock(ship, MakeBlock(kRemovable), 5001, 5000, 5000), 1);
    }
    ChunkSlot& chunk = ChunkAt(5000, 5000, 5000);
    EXPECT_EQ(ActiveCount(chunk.Counts, KindAnim), 1);
    EXPECT_EQ(ActiveCount(chunk.Counts, KindRmv), 1);
    // Both blocks were placed through PlaceBlock, so each has one temperature mark, however often
    // it was overwritten.
    EXPECT_EQ(ActiveCount(chunk.Counts, KindTemp), 2);
    // Overwriting the animated block with a plain one takes its count away.
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5000, 5000, 5000), 1);
    EXPECT_EQ(ActiveCount(chunk.Counts, KindAnim), 0);
    // When a chunk's count falls to zero, its ancestors must drop it too, up to the ship.
    EXPECT_EQ(ActiveCount(ship.Counts, KindAnim), 0);
}

TEST_F(BlockAccess, RemovingGivesEveryCountBack) {
    // Removing from a tree with no chunks yet is a plain false, not an error.
    EXPECT_FALSE(RemoveBlock(ship, 5000, 5000, 5000));
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kAnimated), 5000, 5000, 5000), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kRemovable), 5001, 5000, 5000), 1);
    EXPECT_TRUE(RemoveBlock(ship, 5000, 5000, 5000));
    EXPECT_TRUE(RemoveBlock(ship, 5001, 5000, 5000));
    EXPECT_FALSE(RemoveBlock(ship, 5001, 5000, 5000));
    // KindDmg was never raised here; it must stay at 0 and not wrap below it.
    for (ActiveKind kind : {KindTemp, KindRmv, KindAnim, KindDmg}) {
        EXPECT_EQ(ActiveCount(ChunkAt(5000, 5000, 5000).Counts, kind), 0);
        EXPECT_EQ(ActiveCount(ship.Counts, kind), 0);
    }
    Block out{};
    // The answer is LookupEmpty and not LookupNoChunk, because the emptied chunk stays allocated.
    EXPECT_EQ(GetBlock(ship, 5000, 5000, 5000, out), LookupEmpty);
}

TEST_F(BlockAccess, RemovalFreesTheDamageMaskAndCountsItDown) {
    Block damaged = MakeBlock(kCube);
    // The state has to be set before placing, since PlaceBlock takes the damage count from the
    // template.
    SetBlockState(damaged, BlockDamaged);
    ASSERT_EQ(PlaceBlock(ship, damaged, 5000, 5000, 5000), 1);
    EXPECT_EQ(ActiveCount(ship.Counts, KindDmg), 1);
    Block* block;
    GraphicBlock* graphic;
    ASSERT_TRUE(LocateBlock(ship, 5000, 5000, 5000, block, graphic));
    // The block owns this mask once it is attached, so the test does not delete it. The graphic
    // pointer remains usable after the removal because the chunk keeps its arrays.
    graphic->Damage = new DamageArray{};
    EXPECT_TRUE(RemoveBlock(ship, 5000, 5000, 5000));
    EXPECT_EQ(graphic->Damage, nullptr);
    EXPECT_EQ(ActiveCount(ship.Counts, KindDmg), 0);
}

TEST_F(BlockAccess, PickBlockResolvesVariantsAndRefusesDebug) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCubeVariant, kGlass, 5), 5000, 5000, 5000), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kDebug), 5001, 5000, 5000), 1);
    Block templ = MakeBlock(kLamp, kSteel, 2, 1);
    // Differs from PlacedTemperature, so the check below shows that picking overwrote it.
    // Component and material are replaced as well, with the variant turned into its base kCube.
    templ.Temperature = 5;
    ASSERT_EQ(PickBlock(ship, 5000, 5000, 5000, templ), LookupFound);
    EXPECT_EQ(templ.Component, kCube);
    EXPECT_EQ(templ.Material, kGlass);
    EXPECT_EQ(templ.Temperature, PlacedTemperature);
    EXPECT_EQ(BlockFacing(templ), 2);  // kept from the template
    Block before = templ;
    // A debug block reads as empty to the picker although it is there, and the template must come
    // through unchanged.
    EXPECT_EQ(PickBlock(ship, 5001, 5000, 5000, templ), LookupEmpty);
    EXPECT_EQ(templ.Component, before.Component);
    EXPECT_EQ(templ.Flags, before.Flags);
}

TEST_F(BlockAccess, RebuildMarksReachCoordinateZeroButNeverLeaveTheShip) {
    ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 0, 5, 5), 1);
    ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 2, 5, 5), 1);
    GiveCaches(0, 5, 5);
    GiveCaches(2, 5, 5);
    // The new block touches both neighbours. The one at x = 0 is the edge case: a bounds test that
    // left out zero would miss it.
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 1, 5, 5), 1);
    EXPECT_TRUE(GfxFlagsAt(0, 5, 5) & GfxRebuild);
    EXPECT_TRUE(GfxFlagsAt(2, 5, 5) & GfxRebuild);
    // Removal frees the removed block's own caches.
    GiveCaches(1, 5, 5);
    ASSERT_TRUE(RemoveBlock(ship, 1, 5, 5));
    // The cell is empty now, so the test goes to its graphic slot through the chunk.
    TreePath path;
    LocateInTree(ship, SplitCoordinate(1, 5, 5), path);
    EXPECT_EQ(path.Chunk->Graphics[SplitCoordinate(1, 5, 5).Block].Mesh, nullptr);
}

TEST_F(BlockAccess, LoaderPlacementCountsWithoutLightingOrBadIndices) {
    TreeIndex index = SplitCoordinate(300, 300, 300);
    ASSERT_EQ(PlaceBlockByIndex(ship, MakeBlock(kAnimated), index), 1);
    EXPECT_EQ(ActiveCount(ship.Counts, KindAnim), 1);
    // The loader's call counts what the component itself brings, but adds no temperature mark as
    // PlaceBlock would.
    EXPECT_EQ(ActiveCount(ship.Counts, KindTemp), 0);
    // An index is made of three decimal digits and ends at 999, so 1000 is the first bad one.
    index.Chunk = 1000;
    EXPECT_EQ(PlaceBlockByIndex(ship, MakeBlock(kCube), index), 0);
}

TEST_F(BlockAccess, TempUnstableMarksFollowTheirCount) {
    TreeIndex index = SplitCoordinate(40, 40, 40);
    // Placed through the index call so that no temperature mark exists yet. A repeated mark leaves
    // the count at 1, and a repeated clear must not take it below 0.
    ASSERT_EQ(PlaceBlockByIndex(ship, MakeBlock(kCube), index), 1);
    MarkTempUnstable(ship, index);
    MarkTempUnstable(ship, index);
    EXPECT_EQ(ActiveCount(ship.Counts, KindTemp), 1);
    ClearTempUnstable(ship, index);
    ClearTempUnstable(ship, index);
    EXPECT_EQ(ActiveCount(ship.Counts, KindTemp), 0);
}

// Between full recounts the summary follows placements and removals, so the
// HUD's block count and the ship's box stay true while the player builds.
TEST_F(BlockAccess, TheSummaryCountsPlacedAndRemovedBlocksAndGrowsItsBox) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5000, 5000, 5000), 1);
    // The first full count creates the summary that later placements and removals adjust.
    ASSERT_TRUE(SummariseShip(ship));
    ASSERT_EQ(ship.Summary->BlockCount, 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5003, 4998, 5000), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5003, 4998, 5000), 1);  // over itself: no new block
    EXPECT_EQ(ship.Summary->BlockCount, 2);
    EXPECT_EQ(ship.Summary->MaxX, 5003);
    EXPECT_EQ(ship.Summary->MinY, 4998);
    // Sizes include both ends: x runs from 5000 to 5003, which is 4 cells, and y from 4998 to
    // 5000, which is 3.
    EXPECT_EQ(ship.Summary->SizeX, 4);
    EXPECT_EQ(ship.Summary->SizeY, 3);
    EXPECT_TRUE(RemoveBlock(ship, 5000, 5000, 5000));
    // A removal that finds nothing must not lower the count a second time.
    EXPECT_FALSE(RemoveBlock(ship, 5000, 5000, 5000));
    EXPECT_EQ(ship.Summary->BlockCount, 1);
    // A full recount has to agree with the running count.
    ASSERT_TRUE(SummariseShip(ship));
    EXPECT_EQ(ship.Summary->BlockCount, 1);
}
