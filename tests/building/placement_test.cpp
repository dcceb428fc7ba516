#include "building/placement.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "building/placement_rules.h"
#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "support/block_rows.h"
#include "support/log_capture.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "world/block_access.h"
#include "world/ship.h"

namespace {

// The shapes depend on the shipped components file: its codes, keywords and
// family members. Loaded once for the suite.
class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        ErrorLogInit();
        InitShip(ship);
        ASSERT_TRUE(CreateRoot(ship));
    }
    void TearDown() override { FreeShip(ship); }

    static uint16_t Row(uint16_t code) { return ComponentRowOf(code); }
    static Block Template(uint16_t code, uint8_t facing = 0, uint8_t rotation = 0) {
        Block block{};
        SetBlockState(block, BlockWhole);
        SetBlockFacing(block, facing);
        SetBlockRotation(block, rotation);
        block.Material = 1;
        block.Component = Row(code);
        return block;
    }
    void Put(uint16_t code, Cell cell, uint8_t facing = 1, uint8_t rotation = 0) {
        ASSERT_EQ(PlaceBlock(ship, Template(code, facing, rotation), cell.x, cell.y, cell.z), 1);
    }
    Block At(Cell cell) {
        Block block{};
        EXPECT_EQ(GetBlock(ship, cell.x, cell.y, cell.z, block), LookupFound)
            << cell.x << " " << cell.y << " " << cell.z;
        return block;
    }
    uint16_t CodeAt(Cell cell) { return ComponentTable[At(cell).Component].code; }
    int Dispatch(const Block& templ, Cell target, Cell aimed, const float eye[3]) {
        const uint16_t aim[3] = {static_cast<uint16_t>(aimed.x), static_cast<uint16_t>(aimed.y),
                                 static_cast<uint16_t>(aimed.z)};
        return DispatchPlacement(templ, target.x, target.y, target.z, ship, aim, eye);
    }
    int Dispatch(const Block& templ, Cell target) {
        const float eye[3] = {5000.5f, 5020.5f, 5000.5f};
        return Dispatch(templ, target, Cell{target.x, target.y - 1, target.z}, eye);
    }

    TempDir dir;
    Ship ship{};
};

constexpr Cell kTarget{5000, 5000, 5000};

Cell Offset(Cell cell, int dx, int dy, int dz) { return Cell{cell.x + dx, cell.y + dy, cell.z + dz}; }

// Neighbours placed before the new block, relative to the target.
struct Neighbour {
    int dx, dy, dz;
    uint16_t code;
    uint8_t facing = 1;
    uint8_t rotation = 0;
};

struct SingleCase {
    const char* name;
    uint16_t code;
    uint8_t facing;  // of the template; 0 automatic
    Cell aimedOffset;
    Cell eye;
    std::vector<Neighbour> neighbours;
    uint16_t expectCode;
    uint8_t expectFacing;
    uint8_t expectRotation;
};

TEST_F(Placement, FacingAndShapeFollowTheComponentCode) {
    const Cell above{0, -1, 0};  // the aimed block lies below the target
    const Cell far{0, 20, 0};
    const std::vector<SingleCase> cases = {
        {"plain block, automatic", 2, 0, above, far, {}, 2, 1, 0},
        {"plain block, explicit", 2, 5, above, far, {}, 2, 5, 0},
        {"unlisted, on top of the aimed block", 5, 0, above, far, {}, 5, 5, 0},
        {"unlisted, against the -x face", 5, 0, {1, 0, 0}, far, {}, 5, 4, 0},
        {"unlisted, against the +z face", 5, 0, {0, 0, -1}, far, {}, 5, 3, 0},
        {"unlisted, under the aimed block", 5, 0, {0, 1, 0}, far, {}, 5, 2, 0},
        {"unlisted, against the +x face", 5, 0, {-1, 0, 0}, far, {}, 5, 6, 0},
        {"unlisted, against the -z face", 5, 0, {0, 0, 1}, far, {}, 5, 1, 0},
        {"unlisted, explicit", 5, 3, above, far, {}, 5, 3, 0},
        // dy = dz = 3, dx = 0: the y axis wins and the eye above gives 2.
        {"unlisted at the aimed cell faces the eye", 5, 0, {0, 0, 0}, {0, 3, -3}, {}, 5, 2, 0},
        {"facing the eye below", 5, 0, {0, 0, 0}, {0, -4, 1}, {}, 5, 5, 0},
        {"facing the eye on +x", 5, 0, {0, 0, 0}, {4, 1, 0}, {}, 5, 4, 0},
        {"facing the eye on -x", 5, 0, {0, 0, 0}, {-4, 1, 0}, {}, 5, 6, 0},
        {"facing the eye on +z", 5, 0, {0, 0, 0}, {0, 1, 4}, {}, 5, 3, 0},
        {"facing the eye on -z", 5, 0, {0, 0, 0}, {1, 0, -4}, {}, 5, 1, 0},
        {"neighbour rule copies a like neighbour", 70, 0, above, far, {{1, 0, 0, 70, 3}, {0, -1, 0, 2}}, 70, 3, 0},
        // Only a plain block at +x, the eye below: ey - ty < ez - tz and ey < ty.
        {"neighbour rule from another neighbour", 70, 0, above, {0, -5, 0}, {{1, 0, 0, 2}}, 70, 4, 0},
        {"neighbour rule, nothing around", 70, 0, above, far, {}, 70, 5, 0},
        {"neighbour rule, explicit", 70, 6, above, far, {{1, 0, 0, 70, 3}}, 70, 6, 0},
        {"plating between +x and +y", 510, 0, above, far, {{1, 0, 0, 510}, {0, 1, 0, 510}}, 510, 5, 0},
        {"plating corner of +x, +y and +z",
         510,
         0,
         above,
         far,
         {{1, 0, 0, 510}, {0, 1, 0, 510}, {0, 0, 1, 510}},
         511,
         1,
         1},
        {"plating between -y and +z", 510, 0, above, far, {{0, -1, 0, 510}, {0, 0, 1, 510}}, 510, 2, 1},
        {"plating beside other blocks on -x and -z", 510, 0, above, far, {{-1, 0, 0, 2}, {0, 0, -1, 2}}, 510, 1, 2},
        {"plating follows a lone edge piece", 510, 0, above, far, {{0, -1, 0, 590, 3, 2}}, 510, 3, 2},
        {"plating follows a diagonal edge piece", 510, 0, above, far, {{1, 1, 1, 590, 6, 1}}, 510, 6, 1},
        {"plating, explicit", 510, 4, above, far, {{1, 0, 0, 510}, {0, 1, 0, 510}}, 510, 4, 0},
    };
    for (const SingleCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreeShip(ship);
        InitShip(ship);
        ASSERT_TRUE(CreateRoot(ship));
        for (const Neighbour& n : c.neighbours) Put(n.code, Offset(kTarget, n.dx, n.dy, n.dz), n.facing, n.rotation);
        const Cell aimed = Offset(kTarget, c.aimedOffset.x, c.aimedOffset.y, c.aimedOffset.z);
        const float eye[3] = {kTarget.x + c.eye.x + 0.5f, kTarget.y + c.eye.y + 0.5f, kTarget.z + c.eye.z + 0.5f};
        ASSERT_EQ(Dispatch(Template(c.code, c.facing), kTarget, aimed, eye), 1);
        const Block placed = At(kTarget);
        EXPECT_EQ(ComponentTable[placed.Component].code, c.expectCode);
        EXPECT_EQ(BlockFacing(placed), c.expectFacing);
        EXPECT_EQ(BlockRotation(placed), c.expectRotation);
        EXPECT_EQ(placed.Material, 1);
    }
}

TEST_F(Placement, AnOccupiedTargetPlacesNothing) {
    Put(2, kTarget, 4);
    EXPECT_EQ(Dispatch(Template(5), kTarget), 0);
    EXPECT_EQ(CodeAt(kTarget), 2);
    EXPECT_EQ(BlockFacing(At(kTarget)), 4);
}

TEST_F(Placement, BoxesFillTheirCellsWithConsecutiveParts) {
    struct BoxCase {
        uint16_t code;
        std::vector<Cell> order;  // offsets of members 0, 1, ...
    };
    const BoxCase cases[] = {
        {30, {{0, 0, 0}, {0, 0, 1}}},
        {120, {{0, 1, 0}, {0, 0, 0}}},
        {124, {{0, 1, 0}, {0, 0, 0}}},
        {350, {{0, 1, 0}, {0, 1, 1}, {0, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}, {1, 0, 0}, {1, 0, 1}}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.code);
        FreeShip(ship);
        InitShip(ship);
        ASSERT_TRUE(CreateRoot(ship));
        ASSERT_EQ(Dispatch(Template(c.code, 5, 2), kTarget), 1);
        for (size_t n = 0; n < c.order.size(); ++n) {
            const Block part = At(Offset(kTarget, c.order[n].x, c.order[n].y, c.order[n].z));
            EXPECT_EQ(part.Component, Row(c.code) + n);
            EXPECT_EQ(BlockFacing(part), 3);
            EXPECT_EQ(BlockRotation(part), 2);
        }
    }
}

TEST_F(Placement, ABoxWithAnOccupiedCellPlacesNothing) {
    Put(2, Offset(kTarget, 1, 0, 1));
    EXPECT_EQ(Dispatch(Template(350), kTarget), 0);
    EXPECT_FALSE(BlockExists(ship, kTarget.x, kTarget.y, kTarget.z));
    EXPECT_FALSE(BlockExists(ship, kTarget.x, kTarget.y + 1, kTarget.z));
}

// At the edge of the ship's span a box whose far cells would fall outside
// places none of its cells and reports the refusal.
TEST_F(Placement, ABoxReachingBeyondTheSpanPlacesNothing) {
    const struct {
        uint16_t code;
        Cell origin;
    } cases[] = {{350, {9999, 5000, 5000}}, {120, {5000, 9999, 5000}}, {30, {5000, 5000, 9999}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Dispatch(Template(c.code), c.origin), 0);
        EXPECT_TRUE(BlocksOf(ship).empty());
    }
    EXPECT_FALSE(ErrorLogContains("outside bounds"));
}

TEST_F(Placement, RandomVariantsStayWithinTheirRows) {
    std::set<int> offsets;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        const VariantPick pick = PickVariant(seed, 12);
        EXPECT_GE(pick.offset, 0);
        EXPECT_LT(pick.offset, 12);
        EXPECT_GE(pick.facing, 1);
        EXPECT_LE(pick.facing, 6);
        EXPECT_LE(pick.rotation, 3);
        offsets.insert(pick.offset);
        // Placements within one second draw the same look.
        const VariantPick again = PickVariant(seed, 12);
        EXPECT_EQ(again.offset, pick.offset);
        EXPECT_EQ(again.facing, pick.facing);
        EXPECT_EQ(again.rotation, pick.rotation);
    }
    EXPECT_EQ(offsets.size(), 12u);

    struct Family {
        uint16_t code;
        int rows;
    };
    int step = 0;
    for (const Family family : {Family{200, 12}, Family{320, 3}, Family{370, 3}, Family{420, 4}, Family{3520, 5}}) {
        const uint16_t code = family.code;
        const Cell cell = Offset(kTarget, 3 * step++, 0, 0);
        ASSERT_EQ(Dispatch(Template(code), cell), 1);
        const uint16_t placed = CodeAt(cell);
        EXPECT_GE(placed, code);
        EXPECT_LT(placed, code + family.rows);
        EXPECT_GE(BlockFacing(At(cell)), 1);
    }
}

// Family pieces around the target, placed first, then the new piece.
struct FamilyCase {
    const char* name;
    uint16_t code;
    std::vector<Neighbour> around;
    std::set<uint16_t> expectCodes;
    uint8_t expectFacing;
    uint8_t expectRotation;
};

TEST_F(Placement, ConnectedPiecesChooseTheirMemberByNeighbours) {
    const std::vector<FamilyCase> cases = {
        {"conduit between two on x", 20, {{1, 0, 0, 20}, {-1, 0, 0, 20}}, {20, 21, 22}, 4, 0},
        {"conduit walled in", 20, {{1, 0, 0, 510}, {-1, 0, 0, 510}, {0, 1, 0, 120}, {0, -1, 0, 510}}, {24}, 1, 0},
        {"conduit corner", 20, {{1, 0, 0, 20}, {0, 1, 0, 20}}, {23}, 1, 0},
        {"pipe with one neighbour", 40, {{1, 0, 0, 40}}, {42}, 6, 0},
        {"pipe corner", 40, {{1, 0, 0, 40}, {0, 1, 0, 40}}, {46}, 6, 3},
        {"pipe straight", 40, {{0, 0, 1, 40}, {0, 0, -1, 40}}, {40, 41}, 1, 0},
        {"pipe junction", 40, {{1, 0, 0, 40}, {-1, 0, 0, 40}, {0, 1, 0, 40}}, {43}, 1, 0},
        {"girder between two on x", 310, {{1, 0, 0, 310}, {-1, 0, 0, 310}}, {310}, 4, 0},
        {"girder corner", 310, {{1, 0, 0, 310}, {0, 1, 0, 310}}, {313}, 1, 0},
        {"cable between two on x", 340, {{1, 0, 0, 340}, {-1, 0, 0, 340}}, {340}, 6, 0},
        {"cable corner", 340, {{1, 0, 0, 340}, {0, 1, 0, 340}}, {344}, 1, 0},
        {"cable with one neighbour", 340, {{1, 0, 0, 340}}, {341, 342, 343}, 4, 0},
    };
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreeShip(ship);
        InitShip(ship);
        ASSERT_TRUE(CreateRoot(ship));
        for (const Neighbour& n : c.around) Put(n.code, Offset(kTarget, n.dx, n.dy, n.dz), n.facing, n.rotation);
        ASSERT_EQ(Dispatch(Template(c.code), kTarget), 1);
        const Block placed = At(kTarget);
        EXPECT_TRUE(c.expectCodes.count(ComponentTable[placed.Component].code))
            << ComponentTable[placed.Component].code;
        EXPECT_EQ(BlockFacing(placed), c.expectFacing);
        EXPECT_EQ(BlockRotation(placed), c.expectRotation);
    }
}

TEST_F(Placement, NeighboursOfANewPieceAreReshaped) {
    // Conduit ends either side of a straight new piece become junction pieces.
    Put(20, Offset(kTarget, 1, 0, 0));
    Put(20, Offset(kTarget, -1, 0, 0));
    ASSERT_EQ(Dispatch(Template(20), kTarget), 1);
    for (int dx : {1, -1}) {
        EXPECT_EQ(CodeAt(Offset(kTarget, dx, 0, 0)), 23);
        EXPECT_EQ(BlockFacing(At(Offset(kTarget, dx, 0, 0))), 1);
    }

    // A pipe end facing back at the new piece.
    const Cell pipe = Offset(kTarget, 0, 0, 10);
    Put(40, Offset(pipe, 1, 0, 0));
    ASSERT_EQ(Dispatch(Template(40), pipe), 1);
    EXPECT_EQ(CodeAt(Offset(pipe, 1, 0, 0)), 42);
    EXPECT_EQ(BlockFacing(At(Offset(pipe, 1, 0, 0))), 4);

    // The cable neighbour turns the other way round.
    const Cell cable = Offset(kTarget, 0, 0, 20);
    Put(340, Offset(cable, 1, 0, 0));
    ASSERT_EQ(Dispatch(Template(340), cable), 1);
    EXPECT_EQ(BlockFacing(At(Offset(cable, 1, 0, 0))), 6);
}

TEST_F(Placement, AValveKeepsItsShapeWhileItsPipesAreReshaped) {
    // pipe (+2) - valve (+1) - new piece
    Put(44, Offset(kTarget, 1, 0, 0), 2, 3);
    Put(40, Offset(kTarget, 2, 0, 0), 5);
    ASSERT_EQ(Dispatch(Template(40), kTarget), 1);
    const Block valve = At(Offset(kTarget, 1, 0, 0));
    EXPECT_EQ(CodeAt(Offset(kTarget, 1, 0, 0)), 44);
    EXPECT_EQ(BlockFacing(valve), 2);
    EXPECT_EQ(BlockRotation(valve), 3);
    // The far pipe has the valve as its one member neighbour: an end facing it.
    EXPECT_EQ(CodeAt(Offset(kTarget, 2, 0, 0)), 42);
    EXPECT_EQ(BlockFacing(At(Offset(kTarget, 2, 0, 0))), 4);
}

}  // namespace
