#include "building/symmetry.h"

#include <gtest/gtest.h>
#include "building/tool_fixture.h"

namespace {

TEST_F(ToolTest, EveryFacingAndRotationOfASlopeMirrorsToTheMirroredSlope) {
    const Cell target{5002, 5000, 5001};
    const Cell images[3] = {{4998, 5000, 5001}, {5002, 5000, 5001}, {5002, 5000, 4999}};
    const uint16_t through[3] = {5000, 5000, 5000};
    for (int axis : {0, 2}) {
        for (uint8_t facing = 1; facing <= 6; ++facing)
            for (uint8_t rotation = 0; rotation < 4; ++rotation) {
                ASSERT_TRUE(StartShipList());
                ClearMirrorPlanes();
                ToggleMirrorPlane(axis, through);
                ASSERT_EQ(PlaceStep(Template(510, facing, rotation), target), 1);
                const int map[3] = {0, 1, 2};
                const bool flip[3] = {axis == 0, false, axis == 2};
                EXPECT_TRUE(ShowsChanged(BlockAt(ship(), target), BlockAt(ship(), images[axis]), map, flip))
                    << "axis " << axis << " facing " << int(facing) << " rotation " << int(rotation);
            }
    }
}

TEST_F(ToolTest, ABoxMirrorsToTheCellsItSpansOnTheOtherSide) {
    const uint16_t through[3] = {5000, 5000, 5000};
    ToggleMirrorPlane(0, through);
    ASSERT_EQ(PlaceStep(Template(350), Cell{5002, 5000, 5000}), 1);
    // The reactor spans x 5002-5003; its image spans 4997-4998.
    for (int x : {4997, 4998, 5002, 5003}) EXPECT_TRUE(BlockExists(ship(), x, 5000, 5000)) << x;
    for (int x : {4999, 5000, 5001, 5004}) EXPECT_FALSE(BlockExists(ship(), x, 5000, 5000)) << x;
    EXPECT_TRUE(RemoveStep(Cell{5003, 5001, 5001}));
    EXPECT_FALSE(BlockExists(ship(), 4997, 5001, 5001));
    ToggleMirrorPlane(0, through);
    EXPECT_FALSE(MirrorPlanesNow().on[0]);
}


// A block that turns to face the eye turns, at its mirror image, to face the
// mirrored eye: the plane runs through the middle of its block, so an eye one
// cell off the target is one cell off the image too. On the mirrored axis
// each eye is no farther off than on another one; an image eye one cell
// further out would make the mirrored axis win and turn the image to it.
TEST_F(ToolTest, AnAutomaticBlockAtAMirrorImageFacesTheMirroredEye) {
    struct Case {
        int axis;
        int eye[3];  // cells from the target
        uint8_t facing;
    };
    const Case cases[] = {{0, {1, 0, 1}, 3}, {1, {0, 1, 2}, 3}, {2, {0, 1, 1}, 2}};
    const uint16_t through[3] = {5000, 5000, 5000};
    const Cell target{5002, 5002, 5002};
    for (const Case& c : cases) {
        SCOPED_TRACE("axis " + std::to_string(c.axis));
        ASSERT_TRUE(StartShipList());
        ClearMirrorPlanes();
        ToggleMirrorPlane(c.axis, through);
        const float eye[3] = {target.x + c.eye[0] + 0.5f, target.y + c.eye[1] + 0.5f, target.z + c.eye[2] + 0.5f};
        BeginEditStep(0);
        ASSERT_EQ(PlaceMirrored(ship(), Template(5), target, target, eye), 1);
        EndEditStep();
        Cell image = target;
        int* at[3] = {&image.x, &image.y, &image.z};
        *at[c.axis] = 4998;
        EXPECT_EQ(BlockFacing(BlockAt(ship(), target)), c.facing);
        EXPECT_EQ(BlockFacing(BlockAt(ship(), image)), c.facing);
    }
}

}  // namespace
