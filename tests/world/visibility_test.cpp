/*
 * Checks how a block's visibility class follows from its six face neighbours and when placement
 * refreshes it. The class is stored in the graphic record and ClassOf merely reads it, so a test
 * must trigger an update before it looks.
 */
#include "world/visibility.h"

#include <gtest/gtest.h>

#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world_fixture.h"

namespace {

// The unit offsets to the six neighbours that share a face with a block.
constexpr int kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

class VisibilityTest : public WorldTest {
protected:
    Visibility ClassOf(int x, int y, int z) {
        Block* block;
        GraphicBlock* graphic;
        EXPECT_TRUE(LocateBlock(ship, x, y, z, block, graphic));
        return GetVisibility(*graphic);
    }
};

}  // namespace

TEST_F(VisibilityTest, NeighboursDecideTheClass) {
    struct Case {
        const char* name;
        uint16_t component, material;  // of the +y neighbour; 0 leaves it empty
        Visibility expected;
    };
    const Case cases[] = {
        {"all hiding", kCube, kSteel, NotVisible},
        {"translucent neighbour", kCube, kGlass, MaybeVisible},
        {"opaque but not full-face", kHalfFill, kSteel, MaybeVisible},
        {"see-through component", kSeeThrough, kSteel, Visible},
        {"empty neighbour", 0, 0, Visible},
    };
    for (const Case& c : cases) {
        // Placing all six again overwrites whatever the previous case left on the +y side, so the
        // cases do not depend on each other.
        for (const auto& f : kFaces) ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 50 + f[0], 50 + f[1], 50 + f[2]), 1);
        if (c.component == 0) ASSERT_TRUE(RemoveBlock(ship, 50, 51, 50));
        else ASSERT_EQ(PlaceBlock(ship, MakeBlock(c.component, c.material), 50, 51, 50), 1);
        ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 50, 50, 50), 1);
        // A newly placed block has no class of its own yet, so it is computed explicitly here.
        UpdateVisibility(ship, 50, 50, 50);
        EXPECT_EQ(ClassOf(50, 50, 50), c.expected) << c.name;
    }
}

TEST_F(VisibilityTest, PlacementUpdatesTheBlocksAroundIt) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 50, 50, 50), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 52, 50, 50), 1);
    // The new block's own class is left for later; its neighbours get theirs.
    EXPECT_EQ(ClassOf(52, 50, 50), ErrorVisible);
    // The two blocks do not touch, so the refresh reaches two cells out. The cell between them is
    // empty, which makes this one Visible.
    EXPECT_EQ(ClassOf(50, 50, 50), Visible);
    // A NotVisible neighbour hides like a full-face block.
    for (const auto& f : kFaces) ASSERT_EQ(PlaceBlock(ship, MakeBlock(kHalfFill), 60 + f[0], 60 + f[1], 60 + f[2]), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 60, 60, 60), 1);
    UpdateVisibility(ship, 60, 60, 60);
    // Each half-fill neighbour has open space on its outer side and so is not hidden itself. Being
    // opaque but not full-face, the six together still give only MaybeVisible.
    EXPECT_EQ(ClassOf(60, 60, 60), MaybeVisible);
}
