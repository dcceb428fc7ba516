/*
 * Checks the list of free voxels, where count gives the live records at the front of a vector
 * whose size is the capacity, held in whole steps. Appending adds a step shortly before the vector
 * is full; ageing lowers each life, drops what had none left and gives spare steps back. The list
 * is global, so each test starts with InitFreeVoxels.
 */
#include "core/free_voxels.h"

#include <gtest/gtest.h>

namespace {

FreeVoxel WithLife(uint8_t life, float x = 0.0f) { return FreeVoxel{x, 0, 0, 0, 0, 0, 10, 20, 30, life}; }

TEST(FreeVoxels, GrowsByAStepWhenWithinFourRecordsOfTheCapacity) {
    InitFreeVoxels();
    ASSERT_EQ(FreeVoxels.voxels.size(), FreeVoxelStep);
    // With a step of 4096 this fills 4092 records without growth; the 4093rd, appended below,
    // takes the capacity to 8192.
    for (uint32_t i = 0; i < FreeVoxelStep - 4; ++i) AppendFreeVoxel(WithLife(1, static_cast<float>(i)));
    EXPECT_EQ(FreeVoxels.voxels.size(), FreeVoxelStep);
    AppendFreeVoxel(WithLife(1, 4092.0f));
    EXPECT_EQ(FreeVoxels.count, FreeVoxelStep - 3);
    EXPECT_EQ(FreeVoxels.voxels.size(), 2 * FreeVoxelStep);
    for (uint32_t i = 0; i < FreeVoxels.count; ++i) ASSERT_EQ(FreeVoxels.voxels[i].x, static_cast<float>(i));
}

TEST(FreeVoxels, AgingDropsExpiredRecordsInOrderAndGivesBackCapacity) {
    InitFreeVoxels();
    for (int i = 0; i < 9000; ++i) AppendFreeVoxel(WithLife(0));
    AppendFreeVoxel(WithLife(3, 1.0f));
    AppendFreeVoxel(WithLife(0));
    AppendFreeVoxel(WithLife(1, 2.0f));
    ASSERT_EQ(FreeVoxels.voxels.size(), 3 * FreeVoxelStep);
    // Drops the 9001 records that came in with life 0. Lives 3 and 1 become 2 and 0, so a record
    // that reaches 0 stays for one more pass.
    AgeFreeVoxels();
    ASSERT_EQ(FreeVoxels.count, 2u);
    EXPECT_EQ(FreeVoxels.voxels[0].x, 1.0f);
    EXPECT_EQ(FreeVoxels.voxels[0].life, 2);
    EXPECT_EQ(FreeVoxels.voxels[1].x, 2.0f);
    EXPECT_EQ(FreeVoxels.voxels[1].life, 0);
    EXPECT_EQ(FreeVoxels.voxels.size(), FreeVoxelStep);
    AgeFreeVoxels();
    AgeFreeVoxels();
    AgeFreeVoxels();
    EXPECT_EQ(FreeVoxels.count, 0u);
    EXPECT_EQ(FreeVoxels.voxels.size(), FreeVoxelStep);
}

TEST(FreeVoxels, CapacityStaysAboveTheCount) {
    InitFreeVoxels();
    for (int i = 0; i < 12000; ++i) AppendFreeVoxel(WithLife(5));
    ASSERT_EQ(FreeVoxels.voxels.size(), 3 * FreeVoxelStep);
    AgeFreeVoxels();  // 12000 live of 12288: nothing to give back
    EXPECT_EQ(FreeVoxels.voxels.size(), 3 * FreeVoxelStep);
}

TEST(FreeVoxels, DebugMarkerIsWhiteStillAndLastsTwoMinutes) {
    InitFreeVoxels();
    AppendDebugMarker(1.0f, 2.0f, 3.0f);
    const FreeVoxel& marker = FreeVoxels.voxels[0];
    EXPECT_EQ(marker.vx + marker.vy + marker.vz, 0.0f);
    // The bitwise and is 255 only if all three colours are 255.
    EXPECT_EQ(marker.red & marker.green & marker.blue, 255);
    EXPECT_EQ(marker.life, 120);
    EXPECT_EQ(marker.z, 3.0f);
}

}  // namespace
