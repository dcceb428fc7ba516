#include "world/star_light.h"

#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/light_batch.h"
#include "world_fixture.h"

namespace {

// Face bits in direction order: +x, -x, +y, -y, +z, -z.
constexpr uint8_t kPlusX = 1, kMinusX = 2, kPlusY = 4, kMinusY = 8, kPlusZ = 16, kMinusZ = 32;
constexpr uint8_t kAllFaces = 63;

struct Marks {
    uint8_t star, sky;
    bool operator==(const Marks&) const = default;
};

class StarLight : public WorldTest {
protected:
    Marks MarksAt(int x, int y, int z) {
        Block* block;
        GraphicBlock* graphic;
        EXPECT_TRUE(LocateBlock(ship, x, y, z, block, graphic)) << x << " " << y << " " << z;
        return graphic != nullptr ? Marks{graphic->StarFaces, graphic->SkyFaces} : Marks{};
    }
    void Place(int x, int y, int z, uint16_t component = kCube, uint16_t material = kSteel) {
        ASSERT_EQ(PlaceBlockLocked(ship, MakeBlock(component, material), x, y, z), 1);
    }
    // Every block's marks, by coordinate.
    std::map<std::array<int, 3>, Marks> AllMarks() {
        std::map<std::array<int, 3>, Marks> all;
        ForEachBlock(ship, [&](const TreeIndex& index, const Block&, const GraphicBlock* graphic) {
            uint16_t x, y, z;
            JoinCoordinate(index, x, y, z);
            all[{x, y, z}] = Marks{graphic->StarFaces, graphic->SkyFaces};
        });
        return all;
    }
    // A hollow box of steel from lo to hi on every axis.
    void PlaceRoom(int lo, int hi) {
        for (int x = lo; x <= hi; ++x)
            for (int y = lo; y <= hi; ++y)
                for (int z = lo; z <= hi; ++z)
                    if (x == lo || x == hi || y == lo || y == hi || z == lo || z == hi) Place(x, y, z);
    }
};

}  // namespace

TEST_F(StarLight, ALoneBlockSeesTheSkyEverywhereAndTheStarOnItsThreeSidesTowardIt) {
    Place(100, 100, 100);
    EXPECT_EQ(MarksAt(100, 100, 100), (Marks{kPlusX | kPlusY | kPlusZ, kAllFaces}));
}

TEST_F(StarLight, ABlockBetweenTheSkyOrTheStarAndAFloorShadesItAndGlassDoesNot) {
    for (int x = 95; x <= 105; ++x)
        for (int z = 95; z <= 105; ++z) Place(x, 100, z);
    const Marks open{kPlusX | kPlusY | kPlusZ, kAllFaces};
    // Inside the floor only the top and the bottom are open.
    EXPECT_EQ(MarksAt(100, 100, 100), (Marks{kPlusY, kPlusY | kMinusY}));
    EXPECT_EQ(MarksAt(105, 100, 105).star, open.star);
    Place(100, 101, 100, kCube, kGlass);
    EXPECT_EQ(MarksAt(100, 100, 100), (Marks{kPlusY, kPlusY | kMinusY}));
    ASSERT_TRUE(RemoveBlockLocked(ship, 100, 101, 100));
    // Straight above: the top no longer sees the sky, but the star's ray
    // leans away from that cell.
    Place(100, 103, 100);
    EXPECT_EQ(MarksAt(100, 100, 100), (Marks{kPlusY, kMinusY}));
    ASSERT_TRUE(RemoveBlockLocked(ship, 100, 103, 100));
    // On the ray to the star (0.48 : 0.74 : 0.47 a cell): a cell along x,
    // then z, before it climbs a cell.
    Place(101, 102, 101);
    EXPECT_EQ(MarksAt(100, 100, 100), (Marks{0, kPlusY | kMinusY}));
    ASSERT_TRUE(RemoveBlockLocked(ship, 101, 102, 101));
    EXPECT_EQ(MarksAt(100, 100, 100), (Marks{kPlusY, kPlusY | kMinusY}));
}

TEST_F(StarLight, AClosedRoomIsDarkInsideUntilItsRoofOpens) {
    PlaceRoom(100, 112);
    Place(103, 101, 103);  // a block on the floor inside
    EXPECT_EQ(MarksAt(103, 101, 103), (Marks{0, 0}));
    EXPECT_EQ(MarksAt(103, 100, 103), (Marks{0, kMinusY}));
    // A hole straight above: the sky; one where the ray to the star
    // crosses the roof, about (110, 112, 110): the star too.
    ASSERT_TRUE(RemoveBlockLocked(ship, 103, 112, 103));
    EXPECT_EQ(MarksAt(103, 101, 103), (Marks{0, kPlusY}));
    for (int x = 109; x <= 111; ++x)
        for (int z = 109; z <= 111; ++z) ASSERT_TRUE(RemoveBlockLocked(ship, x, 112, z));
    EXPECT_EQ(MarksAt(103, 101, 103), (Marks{kPlusX | kPlusY | kPlusZ, kPlusY}));
}

// Changes one by one and in batches must leave the marks that working the
// whole ship out afresh gives.
TEST_F(StarLight, EditsLeaveTheMarksThatLightingTheShipAfreshGives) {
    std::srand(7);
    // One by one, then a batch small enough to be followed cell by cell.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) BeginLightBatch();
        for (int edit = 0; edit < (round == 0 ? 400 : 40); ++edit) {
            const int x = 100 + std::rand() % 8, y = 100 + std::rand() % 8, z = 100 + std::rand() % 8;
            if (std::rand() % 3 == 0) {
                RemoveBlockLocked(ship, x, y, z);
            } else {
                Place(x, y, z, kCube, std::rand() % 5 == 0 ? kGlass : kSteel);
            }
        }
        if (round == 1) EndLightBatch();
        const auto followed = AllMarks();
        ShineStar(ship);
        EXPECT_EQ(followed, AllMarks()) << "round " << round;
    }
}
