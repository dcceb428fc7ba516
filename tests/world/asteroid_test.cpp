#include "world/asteroid.h"

#include <cstdlib>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/options.h"
#include "io/test_content.h"
#include "support/block_rows.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "world/graphic_block.h"

namespace {

const int64_t kOrigin[3] = {0, 0, 0};

struct Asteroids : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        ErrorLogInit();
        ASSERT_TRUE(LoadTestContent(dir));
        // Cleared because a test expects generation to set it to 1; a value left by an earlier
        // test would satisfy that check.
        GeneratedWorld = 0;
    }
    // Every call fills a ship of its own that is gone on return, so two results share nothing but
    // their rows. EXPECT is used since ASSERT cannot stand in a function that returns a value.
    std::vector<BlockRow> Generate(uint16_t a, uint32_t seed) {
        TestShip ship;
        EXPECT_TRUE(GenerateAsteroid(a, kOrigin, ship.ship, seed));
        return BlocksOf(ship.ship);
    }
};

}  // namespace

TEST_F(Asteroids, SizeOneIsAFewRockBlocksAroundTheCore) {
    for (const uint32_t seed : {1u, 1700000000u, 0xdeadbeefu}) {
        SCOPED_TRACE(seed);
        TestShip ship;
        const int64_t centre[3] = {123456789, -5, 60000};
        ASSERT_TRUE(GenerateAsteroid(1, centre, ship.ship, seed));
        EXPECT_EQ(GeneratedWorld, 1);
        // The ship's location lies 50000000 below the asked centre on the checked axes, so z =
        // 60000 gives the negative -49940000.
        EXPECT_EQ(ship.ship.SolarLoc[0], 123456789 - 50000000);
        EXPECT_EQ(ship.ship.SolarLoc[2], 60000 - 50000000);
        const std::vector<BlockRow> blocks = BlocksOf(ship.ship);
        // The centre seed plus at most 8 rounds of 10 one-block outcrops.
        ASSERT_GE(blocks.size(), 2u);
        ASSERT_LE(blocks.size(), 81u);
        for (const auto& [x, y, z, flags, material, component] : blocks) {
            // R = 2: every ray ends within two blocks of the centre.
            EXPECT_LE(std::abs(x - 5000), 2);
            EXPECT_LE(std::abs(y - 5000), 2);
            EXPECT_LE(std::abs(z - 5000), 2);
            EXPECT_EQ(material, kAsteroidMaterial);
            // The centre holds the core, whose row is not a rock row; it is checked after the
            // loop.
            if (x == 5000 && y == 5000 && z == 5000) continue;
            EXPECT_GE(component, kRockRow);
            EXPECT_LT(component, kRockRow + kAsteroidRockRows);
            // The facing sits in bits 2 to 4. Three bits can hold 0 to 7, so both ends have to be
            // ruled out: flags of 8 give 2.
            const int facing = (flags >> 2) & 7;
            EXPECT_TRUE(facing >= 1 && facing <= 6) << facing;
        }
        Block core{};
        ASSERT_EQ(GetBlock(ship.ship, 5000, 5000, 5000, core), LookupFound);
        EXPECT_EQ(core.Component, kCoreRow);
        EXPECT_EQ(BlockFacing(core), 2);
        EXPECT_EQ(BlockRotation(core), 1);
        ASSERT_NE(ship.ship.Summary, nullptr);
        EXPECT_EQ(ship.ship.Summary->BlockCount, static_cast<int>(blocks.size()));
    }
}

TEST_F(Asteroids, OneSeedAlwaysGivesOneAsteroid) {
    for (const uint16_t a : {1, 4}) {
        const std::vector<BlockRow> first = Generate(a, 1234);
        EXPECT_EQ(Generate(a, 1234), first);
        EXPECT_NE(Generate(a, 1235), first);
    }
}

TEST_F(Asteroids, ALargerAsteroidHasNoCoreBlock) {
    TestShip ship;
    ASSERT_TRUE(GenerateAsteroid(3, kOrigin, ship.ship, 99));
    Block centre{};
    ASSERT_EQ(GetBlock(ship.ship, 5000, 5000, 5000, centre), LookupFound);
    EXPECT_GE(centre.Component, kRockRow);
    // The centre blob of depth 3 alone fills the 25 cells within two steps.
    EXPECT_GE(BlocksOf(ship.ship).size(), 25u);
}

TEST_F(Asteroids, ABlobCoversTheCellsWithinItsDepth) {
    const AsteroidContent content{kRockRow, kCoreRow};
    for (const int depth : {1, 2, 3}) {
        TestShip ship;
        // dSFMT may work on its state in 16-byte vectors, which need this alignment.
        alignas(16) dsfmt_t random;
        dsfmt_init_gen_rand(&random, 5);
        Block templ{};
        SetBlockState(templ, BlockWhole);
        GrowBlob(random, templ, content, ship.ship, depth, 5000, 5000, 5000);
        const std::vector<BlockRow> blocks = BlocksOf(ship.ship);
        // From an empty ship nothing blocks a shorter path below depth 4.
        const size_t ball[] = {0, 1, 7, 25};
        // These are the cells fewer than depth steps away, counted along the axes: 1 at the
        // centre, 6 more at one step, 18 more at two, so 25 for depth 3. Entry 0 only makes depth
        // usable as the index.
        EXPECT_EQ(blocks.size(), ball[depth]);
        for (const auto& [x, y, z, flags, material, component] : blocks) {
            EXPECT_LT(std::abs(x - 5000) + std::abs(y - 5000) + std::abs(z - 5000), depth);
        }
    }
}

TEST(AsteroidContentChecks, MissingContentStopsWithAnErrorLine) {
    struct Case {
        TestContent content;
        const char* line;
    };
    const Case cases[] = {
        {{4, true, 5},
         "*ERR: Asteroid needs material row 5, which config/text/materials does not have (it holds 4 rows) \n"},
        {{6, false, 5}, "*ERR: Asteroid needs a component of code 10 \n"},
        {{6, true, 4}, "*ERR: Asteroid needs the component of code 215 and four rows after it \n"},
        {{6, true, 0}, "*ERR: Asteroid needs the component of code 215 and four rows after it \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        ErrorLogInit();
        RockComponentRow = 0;
        ASSERT_TRUE(LoadTestContent(dir, c.content));
        TestShip ship;
        EXPECT_FALSE(GenerateAsteroid(1, kOrigin, ship.ship, 1));
        EXPECT_TRUE(ErrorLogContains(c.line));
        EXPECT_TRUE(BlocksOf(ship.ship).empty());
    }
}
