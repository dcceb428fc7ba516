#include "world/orientation.h"

#include <vector>

#include <gtest/gtest.h>

TEST(Orientation, EveryMappingIsABijectionWithItsInverse) {
    for (int facing = 1; facing <= 6; ++facing) {
        for (int rotation = 0; rotation < 4; ++rotation) {
            std::vector<bool> seen(4096, false);
            for (int i = 0; i < 4096; ++i) {
                int x, y, z;
                ASSERT_TRUE(LocalFromModel(facing, rotation, i, x, y, z));
                ASSERT_EQ(OrientedModelIndex(facing, rotation, x, y, z), i) << facing << " " << rotation;
                EXPECT_FALSE(seen[x + 16 * y + 256 * z]);
                seen[x + 16 * y + 256 * z] = true;
            }
        }
    }
}

TEST(Orientation, FollowsTheTable) {
    struct Case {
        int facing, rotation, x, y, z, index;
    };
    // Block-local (3, 5, 7) under a few rows of the table, as u + 16 v + 256 w.
    const Case cases[] = {
        {1, 0, 3, 5, 7, 5 + 16 * 7 + 256 * 3},    // (y, z, x)
        {2, 1, 3, 5, 7, 3 + 16 * 5 + 256 * 7},    // (x, y, z)
        {3, 1, 3, 5, 7, 12 + 16 * 8 + 256 * 10},  // (15-x, 15-z, 15-y)
        {4, 3, 3, 5, 7, 8 + 16 * 3 + 256 * 10},   // (15-z, x, 15-y)
        {5, 2, 3, 5, 7, 8 + 16 * 10 + 256 * 12},  // (15-z, 15-y, 15-x)
        {6, 3, 3, 5, 7, 8 + 16 * 12 + 256 * 5},   // (15-z, 15-x, y)
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrientedModelIndex(c.facing, c.rotation, c.x, c.y, c.z), c.index) << c.facing << c.rotation;
    EXPECT_EQ(OrientedModelIndex(0, 0, 1, 1, 1), -1);
    EXPECT_EQ(OrientedModelIndex(7, 0, 1, 1, 1), -1);
    Orientation o;
    EXPECT_FALSE(GetOrientation(0, 0, o));
}
