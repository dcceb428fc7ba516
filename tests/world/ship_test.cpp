#include "world/ship.h"

#include <gtest/gtest.h>

#include "world/block_access.h"
#include "world/ship_list.h"
#include "world/ship_summary.h"
#include "world_fixture.h"

namespace {

using ShipTest = WorldTest;

}  // namespace

TEST_F(ShipTest, StartsAsDefault) {
    EXPECT_STREQ(ship.Name, "Default");
    EXPECT_STREQ(ship.SaveName, "Default");
    EXPECT_FLOAT_EQ(ship.ComScruffiness, 0.1f);
    EXPECT_FLOAT_EQ(ship.MatScruffiness, 0.1f);
    for (int a = 0; a < 3; ++a) EXPECT_EQ(ship.SolarLoc[a], -50500000);
    EXPECT_EQ(ship.NextLightId, 0);
    EXPECT_EQ(ship.Summary, nullptr);
}

TEST_F(ShipTest, EmptySummary) {
    ASSERT_TRUE(SummariseShip(ship));
    const ShipSummary& s = *ship.Summary;
    EXPECT_EQ(s.BlockCount, 0);
    EXPECT_EQ(s.Mass, 0.0);
    // Size is max - min + 1, so an empty ship with both bounds at 0 measures 1.
    EXPECT_EQ(s.SizeX, 1);
    EXPECT_EQ(s.SizeZ, 1);
    EXPECT_EQ(s.MinY, 0);
    EXPECT_EQ(s.MaxY, 0);
}

TEST_F(ShipTest, SummaryDropsTheOriginBlockAndWeighsTheRest) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 0, 0, 0), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube, kSteel), 4998, 5000, 5000), 1);      // mass 100
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kHalfFill, kGlass), 5001, 5000, 5002), 1);  // mass 10
    ASSERT_TRUE(SummariseShip(ship));
    const ShipSummary& s = *ship.Summary;
    // Had the origin block stayed, the x range would run from 0 to 5001 and the size would be 5002
    // instead of 4.
    EXPECT_FALSE(BlockExists(ship, 0, 0, 0));
    EXPECT_EQ(s.BlockCount, 2);
    EXPECT_DOUBLE_EQ(s.Mass, 110.0);
    EXPECT_EQ(s.SizeX, 4);
    EXPECT_EQ(s.MinX, 4998);
    EXPECT_EQ(s.MaxX, 5001);
    EXPECT_EQ(s.SizeY, 1);
    EXPECT_EQ(s.SizeZ, 3);
    // Mass-weighted: x = (100 x 4998 + 10 x 5001) / 110 = 4998.27.
    EXPECT_EQ(s.CentreX, 4998);
    EXPECT_EQ(s.CentreY, 5000);
    // The mean is (100 x 5000 + 10 x 5002) / 110 = 5000.18, stored as 5000.
    EXPECT_EQ(s.CentreZ, 5000);
}

TEST_F(ShipTest, ListStartsWithOneShipWithARoot) {
    ASSERT_TRUE(StartShipList());
    ASSERT_EQ(WorldShips.Count, 1);
    EXPECT_NE(WorldShips.Ships[0].Root, nullptr);
    EXPECT_EQ(AddShip(), 1);
    EXPECT_STREQ(WorldShips.Ships[1].Name, "Default");
    // Starting again drops the added ship instead of appending to the list.
    ASSERT_TRUE(StartShipList());
    EXPECT_EQ(WorldShips.Count, 1);
}
