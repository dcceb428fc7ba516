/*
 * Checks the two kinds of ray walk through the ship, cell by cell between two blocks and in finer
 * steps along a probe, and the test of whether a point lies in solid matter. A ray carries its own
 * position, step and remaining budget, and each step call moves it on and reports what it met. The
 * walks are driven by hand and their answers compared one by one. PointSolid is tried on full
 * blocks, turned models, damaged blocks and points off the ship.
 */
#include "world/ray.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/orientation.h"
#include "world_fixture.h"

namespace {

using RayTest = WorldTest;

// Which axis a step moved, from the positions before and after.
char MovedAxis(const float before[3], const float after[3]) {
    // Reports the first axis that differs, which is enough because a cell step changes one axis at
    // a time.
    for (int a = 0; a < 3; ++a)
        if (before[a] != after[a]) return "xyz"[a];
    return '-';
}

}  // namespace

TEST_F(RayTest, CellRayStartsAsTheExample) {
    // The difference is (4, 2, 1). Divided by its largest part, 4, it gives the steps 1, 0.5 and
    // 0.25 expected below.
    const uint16_t a[3] = {10, 10, 10}, b[3] = {14, 12, 11};
    Ray ray = CellRay(a, b);
    EXPECT_FLOAT_EQ(ray.Step[0], 1.0f);
    EXPECT_FLOAT_EQ(ray.Step[1], 0.5f);
    EXPECT_FLOAT_EQ(ray.Step[2], 0.25f);
    EXPECT_EQ(ray.PhaseX, 1);
    EXPECT_EQ(ray.PhaseY, 2);
    EXPECT_EQ(ray.StepsLeft, 22);
    EXPECT_FLOAT_EQ(ray.Pos[0], 11.25f);
    EXPECT_FLOAT_EQ(ray.Pos[1], 10.75f);
    EXPECT_FLOAT_EQ(ray.Pos[2], 10.5f);
    std::string order;
    for (int i = 0; i < 6; ++i) {
        float before[3] = {ray.Pos[0], ray.Pos[1], ray.Pos[2]};
        ASSERT_EQ(StepCell(ray, ship), RayEmpty);
        order += MovedAxis(before, ray.Pos);
    }
    EXPECT_EQ(order, "zxyzxy");
}

TEST_F(RayTest, EqualMagnitudesGetPhasesOfTheirOwn) {
    const uint16_t a[3] = {10, 10, 10}, b[3] = {11, 9, 12};  // d = (1, -1, 2)
    Ray ray = CellRay(a, b);
    // The three phases are 1, 2 and 3 in some order and sum to 6, so the third follows from the
    // other two. The longest axis, z, gets 1, which leaves 2 and 3 to be shared by the tied x and
    // y.
    int phaseZ = 6 - ray.PhaseX - ray.PhaseY;
    EXPECT_NE(ray.PhaseX, ray.PhaseY);
    EXPECT_EQ(phaseZ, 1);
}

TEST_F(RayTest, StepCellStaysAtTheTargetUntilTheBudgetEnds) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 12, 10, 10), 1);
    const uint16_t a[3] = {10, 10, 10}, b[3] = {14, 10, 10};
    Ray ray = CellRay(a, b);
    std::vector<int> answers;
    for (int answer = 0; answer != RayOutOfSteps;) {
        answer = StepCell(ray, ship);
        answers.push_back(answer);
    }
    // 11 -> 12 (occupied, and tested again by the idle axes) -> 13 -> 14.
    ASSERT_GE(answers.size(), 8u);
    EXPECT_EQ(answers[0], RayEmpty);
    // A hit does not end this walk: the ray goes on through the occupied cell and still reaches
    // its target.
    EXPECT_EQ(answers[2], RayHit);
    int atTarget = 0;
    for (int answer : answers) atTarget += answer == RayAtTarget;
    EXPECT_GT(atTarget, 1);
    EXPECT_EQ(answers[answers.size() - 2], RayAtTarget);
    EXPECT_EQ(answers.back(), RayOutOfSteps);
}

TEST_F(RayTest, ProbeStopsAtTheFirstPointOfTheNextCell) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5001, 5000, 5000), 1);
    // The probe starts at p and runs away from q, so q at x 4999.9 sends it towards 5001.
    const float p[3] = {5000.9f, 5000.5f, 5000.5f}, q[3] = {4999.9f, 5000.5f, 5000.5f};
    Ray ray = ProbeRay(p, q);
    int answer = RayEmpty;
    while (answer == RayEmpty) answer = StepSubVoxel(ray, ship);
    ASSERT_EQ(answer, RayHit);
    const float stop[3] = {ray.Pos[0], ray.Pos[1], ray.Pos[2]};
    EXPECT_GE(stop[0], 5001.0f);
    // The stop is less than one sub-voxel, 1/16, past the cell border, so the probe has not
    // overshot into the block.
    EXPECT_LT(stop[0], 5001.0f + 1.0f / 16.0f);
    EXPECT_FALSE(ray.Moving);
    // Once stopped, the ray repeats its hit from the same spot until its steps run out. The
    // position is untouched, so exact float comparison is right.
    while ((answer = StepSubVoxel(ray, ship)) != RayOutOfSteps) {
        EXPECT_EQ(answer, RayHit);
        EXPECT_EQ(ray.Pos[0], stop[0]);
    }
    // A missing level ahead answers -2.
    const float far[3] = {200.5f, 200.5f, 200.5f}, behind[3] = {199.5f, 200.5f, 200.5f};
    Ray lost = ProbeRay(far, behind);
    EXPECT_EQ(StepSubVoxel(lost, ship), RayMissingLevel);
}

TEST_F(RayTest, PointSolidInAFullBlockAndOutsideTheShip) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5000, 5000, 5000), 1);
    EXPECT_EQ(PointSolid(ship, 5000.5f, 5000.5f, 5000.5f), 1);
    EXPECT_EQ(PointSolid(ship, 5001.5f, 5000.5f, 5000.5f), 0);
    // Open space beyond the span is empty, silently: collisions ask every tick.
    EXPECT_EQ(PointSolid(ship, -0.5f, 0.0f, 0.0f), 0);
    EXPECT_EQ(PointSolid(ship, 10000.5f, 5.0f, 5.0f), 0);
    EXPECT_FALSE(ErrorLogContains("outside bounds"));
}

TEST_F(RayTest, PointSolidTurnsTheModel) {
    // The model holds one voxel, (1, 2, 3); every orientation shows it at the
    // sub-voxel its mapping names, and nowhere next to it.
    struct Case {
        int facing, rotation;
        int x, y, z;  // block-local sub-voxel that shows model voxel (1, 2, 3)
    };
    // Under facing 1, rotation 0 the model coordinates are (y, z, x), so model voxel (1, 2, 3)
    // appears at x 3, y 1, z 2. Under facing 3, rotation 1 they are (15-x, 15-z, 15-y), which
    // gives x 14, y 12, z 13.
    const Case cases[] = {{1, 0, 3, 1, 2}, {2, 1, 1, 2, 3}, {3, 1, 14, 12, 13}, {6, 3, 13, 3, 14}};
    for (const Case& c : cases) {
        ASSERT_EQ(PlaceBlock(ship, MakeBlock(kOneVoxel, kSteel, c.facing, c.rotation), 5000, 5000, 5000), 1);
        // The half aims at the middle of a sub-voxel, so rounding cannot push the point into its
        // neighbour.
        auto at = [](int sub) { return 5000.0f + (sub + 0.5f) / 16.0f; };
        EXPECT_EQ(PointSolid(ship, at(c.x), at(c.y), at(c.z)), 1) << c.facing << c.rotation;
        EXPECT_EQ(PointSolid(ship, at(c.x + 1), at(c.y), at(c.z)), 0);
        EXPECT_EQ(PointSolid(ship, at(c.x), at(c.y), at(c.z - 1)), 0);
    }
    for (int facing = 1; facing <= 6; ++facing)
        for (int rotation = 0; rotation < 4; ++rotation) {
            int x, y, z;
            LocalFromModel(facing, rotation, ModelIndex(1, 2, 3), x, y, z);
            ASSERT_EQ(PlaceBlock(ship, MakeBlock(kOneVoxel, kSteel, facing, rotation), 5000, 5000, 5000), 1);
            EXPECT_EQ(PointSolid(ship, 5000 + (x + 0.5f) / 16, 5000 + (y + 0.5f) / 16, 5000 + (z + 0.5f) / 16), 1);
        }
    // No facing, no orientation: not solid.
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube, kSteel, 0), 5000, 5000, 5000), 1);
    EXPECT_EQ(PointSolid(ship, 5000.5f, 5000.5f, 5000.5f), 0);
}

TEST_F(RayTest, KnockedOutSubVoxelsOfADamagedBlockAreNotSolid) {
    Block damaged = MakeBlock(kCube);
    SetBlockState(damaged, BlockDamaged);
    ASSERT_EQ(PlaceBlock(ship, damaged, 5000, 5000, 5000), 1);
    EXPECT_EQ(PointSolid(ship, 5000.03f, 5000.03f, 5000.03f), 1);  // no mask yet
    Block* block;
    GraphicBlock* graphic;
    ASSERT_TRUE(LocateBlock(ship, 5000, 5000, 5000, block, graphic));
    graphic->Damage = new DamageArray{};
    // Damage bits are numbered by model index, not by block-local position, so the corner has to
    // go through the block's orientation first. A set bit means that the sub-voxel is gone.
    int index = OrientedModelIndex(1, 0, 0, 0, 0);
    graphic->Damage->Bits[index / 8] = static_cast<uint8_t>(1 << (index % 8));
    EXPECT_EQ(PointSolid(ship, 5000.03f, 5000.03f, 5000.03f), 0);
    // 0.1 x 16 = 1.6 falls in sub-voxel 1, next to the one knocked out, whose bit is still clear.
    EXPECT_EQ(PointSolid(ship, 5000.1f, 5000.03f, 5000.03f), 1);
}
