#include "world/block_tree.h"

#include <gtest/gtest.h>

#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/ship.h"
#include "world_fixture.h"

namespace {

class BlockTree : public WorldTest {
protected:
    // Fills out from the ship down to the chunk. The path must exist already, because its pointers
    // are used without a check.
    ActiveCounts Levels(const TreeIndex& index, ActiveKind kind, uint16_t out[4]) {
        TreePath path;
        LocateInTree(ship, index, path);
        out[0] = ActiveCount(ship.Counts, kind);
        out[1] = ActiveCount(path.Mega->Counts, kind);
        out[2] = ActiveCount(path.Super->Counts, kind);
        out[3] = ActiveCount(path.Chunk->Counts, kind);
        return path.Chunk->Counts;
    }
    void ExpectLevels(const TreeIndex& index, ActiveKind kind, uint16_t s, uint16_t m, uint16_t su, uint16_t c) {
        uint16_t got[4];
        Levels(index, kind, got);
        EXPECT_EQ(got[0], s) << "ship, kind " << kind;
        EXPECT_EQ(got[1], m) << "mega, kind " << kind;
        EXPECT_EQ(got[2], su) << "super, kind " << kind;
        EXPECT_EQ(got[3], c) << "chunk, kind " << kind;
    }
};

// Returns the MegaChunks and hands back the other two totals, which it zeroes first, so callers
// may pass uninitialised variables. A missing child ends its branch.
int CountPresent(const Ship& ship, int& supers, int& chunks) {
    int megas = 0;
    supers = chunks = 0;
    for (int m = 0; m < TreeFanOut; ++m) {
        if (ship.Root[m].Child == nullptr) continue;
        ++megas;
        for (int s = 0; s < TreeFanOut; ++s) {
            SuperChunk* super = ship.Root[m].Child->Slots[s].Child;
            if (super == nullptr) continue;
            ++supers;
            for (int c = 0; c < TreeFanOut; ++c) {
                if (super->Slots[c].Blocks == nullptr) continue;
                // A chunk's block and graphic arrays must exist together.
                EXPECT_NE(super->Slots[c].Graphics, nullptr);
                ++chunks;
            }
        }
    }
    return megas;
}

}  // namespace

TEST(Coordinates, SplitAndJoin) {
    // Each level takes one decimal digit from every axis, in the order z, y, x. The thousands 9,
    // 5, 1 give 951, the hundreds 0, 6, 2 give 62, the tens give 173 and the units 284.
    TreeIndex index = SplitCoordinate(1234, 5678, 9012);
    EXPECT_EQ(index.Mega, 951);
    EXPECT_EQ(index.Super, 62);
    EXPECT_EQ(index.Chunk, 173);
    EXPECT_EQ(index.Block, 284);
    uint16_t x, y, z;
    JoinCoordinate(index, x, y, z);
    EXPECT_EQ(x, 1234);
    EXPECT_EQ(y, 5678);
    EXPECT_EQ(z, 9012);
    // The extremes of the range give 909 at all four levels and must come back unchanged.
    JoinCoordinate(SplitCoordinate(9999, 0, 9999), x, y, z);
    EXPECT_EQ(x, 9999);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 9999);
    EXPECT_TRUE(ValidCoordinate(0, 9999, 0));
    EXPECT_FALSE(ValidCoordinate(10000, 0, 0));
    EXPECT_FALSE(ValidCoordinate(0, -1, 0));
}

TEST_F(BlockTree, CountsRiseAndFallAtEveryLevelForEveryKind) {
    const TreeIndex a = SplitCoordinate(5000, 5000, 5000);
    const TreeIndex b = SplitCoordinate(5001, 5000, 5000);
    ASSERT_TRUE(EnsureChunk(ship, a));
    for (ActiveKind kind : {KindTemp, KindRmv, KindAnim, KindDmg}) {
        CountUp(ship, a, kind);
        ExpectLevels(a, kind, 1, 1, 1, 1);
        CountUp(ship, b, kind);
        // The second block lies in the same Chunk, so only the Chunk's count rises to 2; its
        // ancestors already count that Chunk.
        ExpectLevels(a, kind, 1, 1, 1, 2);
        // This takes the Chunk from 2 to 1 and nothing above moves. The next call takes it to 0,
        // which clears all levels.
        CountDown(ship, b, kind);
        CountDown(ship, a, kind);
        ExpectLevels(a, kind, 0, 0, 0, 0);
    }
}

TEST_F(BlockTree, LastBlockOfOneChunkLeavesItsSiblingCounted) {
    const TreeIndex a = SplitCoordinate(5000, 5000, 5000);
    const TreeIndex b = SplitCoordinate(5010, 5000, 5000);  // next Chunk, same SuperChunk
    ASSERT_TRUE(EnsureChunk(ship, a));
    ASSERT_TRUE(EnsureChunk(ship, b));
    CountUp(ship, a, KindAnim);
    CountUp(ship, b, KindAnim);
    // Two Chunks are active under one SuperChunk, so that level shows 2 while the MegaChunk and
    // the ship still see one active child.
    ExpectLevels(a, KindAnim, 1, 1, 2, 1);
    CountDown(ship, a, KindAnim);
    ExpectLevels(a, KindAnim, 1, 1, 1, 0);
    // A Chunk that counts nothing gives nothing back to its ancestors.
    CountDown(ship, a, KindAnim);
    ExpectLevels(b, KindAnim, 1, 1, 1, 1);
}

TEST_F(BlockTree, CountsWrapInTheirTenBitsOnly) {
    const TreeIndex a = SplitCoordinate(10, 10, 10);
    ASSERT_TRUE(EnsureChunk(ship, a));
    TreePath path;
    LocateInTree(ship, a, path);
    // The low ten bits are full and the six above them are set. Adding 1 to the whole word would
    // turn 0xffff into 0; the count must wrap to 0 and leave 0xfc00 standing.
    path.Chunk->Counts.Rmv = 0xfc00 | 1023;
    // The ancestors get the 1 that an already active Chunk would have given them.
    path.Super->Counts.Rmv = 1;
    path.Mega->Counts.Rmv = 1;
    ship.Counts.Rmv = 1;
    CountUp(ship, a, KindRmv);
    EXPECT_EQ(path.Chunk->Counts.Rmv, 0xfc00);
}

TEST_F(BlockTree, OnePlacementAllocatesOneOfEachLevel) {
    // This cell is at the corner of its MegaChunk, with x - 1 = 4999 lying in another. Placing
    // must not allocate branches for such neighbours.
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5000, 5000, 5000), 1);
    int supers, chunks;
    EXPECT_EQ(CountPresent(ship, supers, chunks), 1);
    EXPECT_EQ(supers, 1);
    EXPECT_EQ(chunks, 1);
}

TEST_F(BlockTree, SetCoordinatesFillsBasesAndGraphicPositions) {
    const TreeIndex index = SplitCoordinate(1234, 5678, 9012);
    ASSERT_EQ(PlaceBlockByIndex(ship, MakeBlock(kCube), index), 1);
    SetCoordinates(ship);
    TreePath path;
    ASSERT_EQ(LocateInTree(ship, index, path), LookupFound);
    // A base is the coordinate with its lower digits zeroed: 1234 gives 1000 for the MegaChunk and
    // 1230 for the Chunk, and 5678 gives 5600 for the SuperChunk.
    EXPECT_EQ(path.Mega->BaseX, 1000);
    EXPECT_EQ(path.Mega->BaseY, 5000);
    EXPECT_EQ(path.Mega->BaseZ, 9000);
    EXPECT_EQ(path.Super->BaseY, 5600);
    EXPECT_EQ(path.Chunk->BaseX, 1230);
    EXPECT_EQ(path.Chunk->BaseZ, 9010);
    const GraphicBlock& graphic = path.Chunk->Graphics[index.Block];
    // The graphic adds the last digit to the Chunk's base, 1230 + 4, which restores the full
    // coordinate.
    EXPECT_EQ(graphic.PosX, 1234);
    EXPECT_EQ(graphic.PosY, 5678);
    EXPECT_EQ(graphic.PosZ, 9012);
}
