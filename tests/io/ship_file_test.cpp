#include "io/ship_file.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/helpers.h"
#include "defs/options.h"
#include "io/ship_fixture.h"
#include "support/block_rows.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "world/graphic_block.h"

namespace fs = std::filesystem;

namespace {

// The ship owns Name as a new[] array, so the old one is freed before the copy takes its place.
void SetName(Ship& ship, const std::string& name) {
    delete[] ship.Name;
    ship.Name = CopyString(name.c_str());
}

// The log is started before the content loads. Tests reach the same files by relative path and
// through dir, so both must point into the temporary directory.
struct ShipFiles : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        ErrorLogInit();
        ASSERT_TRUE(LoadTestContent(dir));
        fs::create_directory("saves");
    }
};

}  // namespace

// With no blocks there are no groups, so the file is the header alone, even when the name is
// empty. Name comes back from the header but SaveName from the path: saves/Empty.sts gives
// "Empty".
TEST_F(ShipFiles, EmptyShipSavesOnlyItsNameAndLoadsBack) {
    for (const std::string name : {"Hull", ""}) {
        TestShip saved;
        SetName(saved.ship, name);
        ASSERT_TRUE(SaveShipFile(saved.ship, "saves/Empty.sts"));
        EXPECT_EQ(GunzipFile("saves/Empty.sts"), ShipHeader(name));
        TestShip loaded;
        ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/Empty.sts"));
        EXPECT_STREQ(loaded.ship.Name, name.c_str());
        EXPECT_STREQ(loaded.ship.SaveName, "Empty");
        ASSERT_NE(loaded.ship.Summary, nullptr);
        EXPECT_EQ(loaded.ship.Summary->BlockCount, 0);
    }
}

// A group starts with four words: the indices made from the thousands, hundreds and tens digits of
// x, y and z, then its record count. The ones digits make the index in the record. At (9999, 9999,
// 9999) every digit is 9, so all four indices are 999.
TEST_F(ShipFiles, TheTwoCornerBlocksSaveAsTwoGroups) {
    TestShip ship;
    SetName(ship.ship, "C");
    ASSERT_EQ(PlaceBlockAt(ship.ship, WholeBlock(1, 2, 3, 4), 0, 0, 0), 1);
    ASSERT_EQ(PlaceBlockAt(ship.ship, WholeBlock(6, 1, 2, 8), 9999, 9999, 9999), 1);
    ASSERT_TRUE(SaveShipFile(ship.ship, "saves/Corners.sts"));
    EXPECT_EQ(GunzipFile("saves/Corners.sts"), ShipHeader("C") + Words({0, 0, 0, 1}) + Record(1, 2, 3, 4, 0) +
                                                   Words({999, 999, 999, 1}) + Record(6, 1, 2, 8, 999));
}

TEST_F(ShipFiles, ABlockKeepsExactlyWhatTheFileHolds) {
    TestShip saved;
    // Material and component past the loaded tables are kept as stored.
    ASSERT_EQ(PlaceBlock(saved.ship, WholeBlock(5, 3, 1023, 16383), 5000, 5000, 5000), 1);
    ASSERT_TRUE(SaveShipFile(saved.ship, "saves/One.sts"));
    TestShip loaded;
    ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/One.sts"));
    Block* block = nullptr;
    GraphicBlock* graphic = nullptr;
    ASSERT_TRUE(LocateBlock(loaded.ship, 5000, 5000, 5000, block, graphic));
    EXPECT_EQ(BlockFacing(*block), 5);
    EXPECT_EQ(BlockRotation(*block), 3);
    EXPECT_EQ(block->Material, 1023);
    EXPECT_EQ(block->Component, 16383);
    // Record() takes only facing, rotation, material, component and index, so state and
    // temperature are not read back but set by the load: a whole block at 800.
    EXPECT_EQ(BlockState(*block), BlockWhole);
    EXPECT_EQ(block->Temperature, 800);
    EXPECT_FALSE(BlockTempUnstable(*block));
    EXPECT_EQ(graphic->PosX, 5000);
    EXPECT_EQ(loaded.ship.Summary->BlockCount, 1);
}

TEST_F(ShipFiles, ManyBlocksRoundTripInTreeOrder) {
    TestShip saved;
    std::srand(7);
    for (int i = 0; i < 3000; ++i) {
        // The ranges straddle 5000 in x and z, so the blocks fall into several MegaChunks.
        // Positions may repeat, which does no harm because the expected rows are read from the
        // saved ship's tree, not from this loop.
        const int x = 4900 + std::rand() % 200, y = 5000 + std::rand() % 30, z = 4990 + std::rand() % 25;
        PlaceBlockAt(saved.ship,
                     WholeBlock(1 + std::rand() % 6, std::rand() % 4, 1 + std::rand() % 6, 1 + std::rand() % 8), x, y,
                     z);
    }
    ASSERT_TRUE(SaveShipFile(saved.ship, "saves/Many.sts"));
    TestShip loaded;
    ShipLoadReport report{};
    ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/Many.sts", &report));
    EXPECT_FALSE(report.damaged);
    std::vector<BlockRow> expected = BlocksOf(saved.ship);
    for (BlockRow& row : expected) std::get<3>(row) &= 0x7f;  // TempUnstable is not restored
    EXPECT_EQ(BlocksOf(loaded.ship), expected);
    ASSERT_TRUE(SaveShipFile(loaded.ship, "saves/Again.sts"));
    EXPECT_EQ(GunzipFile("saves/Again.sts"), GunzipFile("saves/Many.sts"));
}

// 64 characters is the longest name that saves. The block added before the second try makes the
// ship differ from the file, so a save that went through would show in the bytes.
TEST_F(ShipFiles, ANameOf65IsRefusedAndTheOldFileLeftAlone) {
    TestShip ship;
    SetName(ship.ship, std::string(64, 'n'));
    ASSERT_TRUE(SaveShipFile(ship.ship, "saves/Named.sts"));
    const std::string before = dir.ReadFile("saves/Named.sts");
    SetName(ship.ship, std::string(65, 'n'));
    PlaceBlockAt(ship.ship, WholeBlock(1, 0, 1, 1), 5000, 5000, 5000);
    EXPECT_FALSE(SaveShipFile(ship.ship, "saves/Named.sts"));
    EXPECT_TRUE(ErrorLogContains("*ERR: Ship name's too long to save. What did you do. \n"));
    EXPECT_EQ(dir.ReadFile("saves/Named.sts"), before);
    EXPECT_FALSE(fs::exists("saves/Named.sts.tmp"));
}

TEST_F(ShipFiles, SavingKeepsThePreviousFileAsBackup) {
    fs::remove_all("saves");
    TestShip ship;
    ASSERT_TRUE(SaveShip(ship.ship));  // creates saves/
    const std::string first = dir.ReadFile("saves/Default.sts");
    PlaceBlockAt(ship.ship, WholeBlock(1, 0, 1, 1), 5000, 5000, 5000);
    ASSERT_TRUE(SaveShip(ship.ship));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.bak"), first);
    EXPECT_NE(dir.ReadFile("saves/Default.sts"), first);
    EXPECT_FALSE(fs::exists("saves/Default.sts.tmp"));
}

// A save name becomes part of a path, so separators, a leading dot, a drive prefix and the empty
// name are refused both on saving and on loading. "../Escape" would land beside saves/, hence the
// look for Escape.sts there.
TEST_F(ShipFiles, ASaveNameThatLeavesSavesIsRefused) {
    for (const char* name : {"../Escape", "a/b", "", ".hidden", "C:x"}) {
        TestShip ship;
        delete[] ship.ship.SaveName;
        ship.ship.SaveName = CopyString(name);
        EXPECT_FALSE(SaveShip(ship.ship)) << name;
        EXPECT_FALSE(LoadShip(ship.ship, name)) << name;
    }
    EXPECT_FALSE(fs::exists("Escape.sts"));
    EXPECT_TRUE(fs::is_empty("saves"));
}

TEST_F(ShipFiles, StaleTemporaryFilesAreRemovedAtStart) {
    dir.WriteFile("saves/Default.sts.tmp", "half a save");
    dir.WriteFile("saves/Default.sts", "kept");
    RemoveStaleSaveFiles();
    EXPECT_FALSE(fs::exists("saves/Default.sts.tmp"));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts"), "kept");
}

// The bytes resemble a ship header but lack the gzip signature. LoadShip copies the file to
// .damaged and leaves the original in place, and the ship keeps the name it had.
TEST_F(ShipFiles, AFileThatIsNotGzipIsNoShipAndIsKeptAside) {
    dir.WriteFile("saves/Plain.sts", std::string("\x01\x04") + "Ship" + std::string(20, '\0'));
    TestShip ship;
    EXPECT_FALSE(LoadShip(ship.ship, "Plain"));
    EXPECT_TRUE(ErrorLogContains("WARN: Not a ship file (no gzip stream): saves/Plain.sts \n"));
    EXPECT_EQ(dir.ReadFile("saves/Plain.sts.damaged"), dir.ReadFile("saves/Plain.sts"));
    EXPECT_STREQ(ship.ship.Name, "Default");
}

TEST_F(ShipFiles, AMissingFileAnswersFalseWithoutALine) {
    TestShip ship;
    // Counted before the load, so lines logged during set-up do not matter.
    const size_t lines = ErrorLogLines().size();
    EXPECT_FALSE(LoadShipFile(ship.ship, "saves/Nothing.sts"));
    EXPECT_EQ(ErrorLogLines().size(), lines);
}

TEST_F(ShipFiles, ATruncatedStreamLoadsTheWholeGroupsAndIsKeptAside) {
    TestShip saved;
    std::srand(11);
    // One layer of 400 x 20 blocks fills 40 x 2 Chunks with 100 blocks each, 8000 in all. The
    // random values keep the stream from shrinking to almost nothing, so half the file still holds
    // whole groups.
    for (int x = 0; x < 400; ++x) {
        for (int y = 0; y < 20; ++y) {
            PlaceBlockAt(saved.ship,
                         WholeBlock(1 + std::rand() % 6, std::rand() % 4, std::rand() % 1024, std::rand() % 16384),
                         4000 + x, 4000 + y, 4000);
        }
    }
    ASSERT_TRUE(SaveShipFile(saved.ship, "saves/Cut.sts"));
    const std::string whole = dir.ReadFile("saves/Cut.sts");
    dir.WriteFile("saves/Cut.sts", whole.substr(0, whole.size() / 2));
    TestShip loaded;
    ASSERT_TRUE(LoadShip(loaded.ship, "Cut"));
    EXPECT_TRUE(ErrorLogContains("WARN: Ship file saves/Cut.sts ends early; the blocks read whole were loaded \n"));
    EXPECT_EQ(dir.ReadFile("saves/Cut.sts.damaged"), whole.substr(0, whole.size() / 2));
    const std::vector<BlockRow> got = BlocksOf(loaded.ship);
    std::vector<BlockRow> all = BlocksOf(saved.ship);
    ASSERT_GT(got.size(), 0u);
    // std::equal below reads as many rows from all as got holds, so got must be the shorter; it
    // must not be empty either, or the prefix check would prove nothing.
    ASSERT_LT(got.size(), all.size());
    // What loaded is a whole prefix of the ship in tree order, group by group.
    for (BlockRow& row : all) std::get<3>(row) &= 0x7f;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin()));
    EXPECT_EQ(got.size() % 100, 0u);  // every Chunk of this ship holds 100 blocks
}

namespace {

constexpr uint16_t kCubeRow = 3;

// Ships lit with and without shadows (the parameter is ExperimentalLight).
struct LitShipFiles : ShipFiles, ::testing::WithParamInterface<int> {
    void SetUp() override {
        ShipFiles::SetUp();
        GameOptions.experimentalLight = static_cast<uint8_t>(GetParam());
    }
    void TearDown() override { GameOptions = Options{}; }
};

// A 40 x 40 floor with a lamp set into it every eleventh block along both axes,
// a wall across it that shadows part of the floor, and two lamps on the
// wall's sides; placed one by one, so each placement lights as it goes.
void BuildLampFloor(Ship& ship) {
    for (int x = 5000; x < 5040; ++x)
        for (int z = 5000; z < 5040; ++z) {
            const bool lamp = (x - 5000) % 11 == 4 && (z - 5000) % 11 == 4;
            ASSERT_EQ(PlaceBlock(ship, WholeBlock(1, 0, 1, lamp ? kLightRow : kCubeRow), x, 5000, z), 1);
        }
    for (int y = 5001; y < 5007; ++y)
        for (int z = 5000; z < 5030; ++z) ASSERT_EQ(PlaceBlock(ship, WholeBlock(1, 0, 1, kCubeRow), 5020, y, z), 1);
    ASSERT_EQ(PlaceBlock(ship, WholeBlock(1, 0, 1, kLightRow), 5019, 5004, 5010), 1);
    ASSERT_EQ(PlaceBlock(ship, WholeBlock(1, 0, 1, kLightRow), 5021, 5002, 5020), 1);
}

// The light lists of every block; the flags without TempUnstable, which a
// load does not restore.
std::vector<LitBlock> LoadedLighting(const Ship& ship) {
    std::vector<LitBlock> rows = LightingOf(ship);
    for (LitBlock& row : rows) std::get<3>(std::get<0>(row)) &= 0x7f;
    return rows;
}

}  // namespace

TEST_P(LitShipFiles, ALampFloorLoadsLitAsPlacingItsLampsOneByOneLitIt) {
    TestShip placed;
    BuildLampFloor(placed.ship);
    const std::vector<LitBlock> expected = LoadedLighting(placed.ship);
    // The comparison holds only while no list had to choose which lights
    // to keep; and the lamps must overlap for it to mean anything.
    size_t most = 0;
    for (const LitBlock& row : expected) most = std::max(most, std::get<1>(row).size());
    ASSERT_LT(most, static_cast<size_t>(MaxLightEntries));
    ASSERT_GE(most, 3u);
    ASSERT_TRUE(SaveShipFile(placed.ship, "saves/Lamps.sts"));
    TestShip loaded;
    ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/Lamps.sts"));
    EXPECT_EQ(LoadedLighting(loaded.ship), expected);
}

TEST_P(LitShipFiles, ALampRemovedOrAddedAfterLoadingLightsAsInTheShipItCameFrom) {
    TestShip placed;
    BuildLampFloor(placed.ship);
    ASSERT_TRUE(SaveShipFile(placed.ship, "saves/Lamps.sts"));
    TestShip loaded;
    ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/Lamps.sts"));
    for (Ship* ship : {&placed.ship, &loaded.ship}) {
        ASSERT_TRUE(RemoveBlock(*ship, 5015, 5000, 5015));
        ASSERT_TRUE(RemoveBlock(*ship, 5019, 5004, 5010));
        ASSERT_EQ(PlaceBlock(*ship, WholeBlock(1, 0, 1, kLightRow), 5030, 5001, 5008), 1);
        ASSERT_EQ(PlaceBlock(*ship, WholeBlock(1, 0, 1, kLightRow), 5004, 5000, 5004), 1);  // over a lamp
    }
    EXPECT_EQ(LoadedLighting(loaded.ship), LoadedLighting(placed.ship));
}

INSTANTIATE_TEST_SUITE_P(LightModes, LitShipFiles, ::testing::Values(0, 1));

TEST_F(ShipFiles, BadIndicesSkipTheirGroupOrRecordAndTheRestLoads) {
    // Three groups are refused whole, and the fourth loses only its record with index 1000, which
    // makes 4 skipped and 2 groups loaded. 0x8000 | 5 must count as 32773, not be masked down to a
    // valid 5. The loader has to step over the records of a refused group, here up to 1001 x 6
    // bytes, or it would read the next group from the wrong place.
    const std::string content = ShipHeader("Bad") + Words({1000, 0, 0, 1}) +
                                Record(1, 0, 1, 1, 0) +                                   // MegaChunk index 1000
                                Words({555, 0, 0x8000 | 5, 1}) + Record(1, 0, 1, 1, 0) +  // upper bits set
                                Words({555, 0, 0, 1001}) + std::string(1001 * 6, '\0') +  // too many records
                                Words({555, 0, 0, 2}) + Record(2, 1, 3, 4, 1000) + Record(2, 1, 3, 4, 7) +
                                Words({555, 1, 0, 1}) + Record(3, 0, 2, 2, 999);
    GzipFile("saves/Bad.sts", content);
    TestShip ship;
    ShipLoadReport report{};
    ASSERT_TRUE(LoadShipFile(ship.ship, "saves/Bad.sts", &report));
    EXPECT_TRUE(report.damaged);
    EXPECT_EQ(report.skipped, 4);
    EXPECT_EQ(report.groups, 2);
    EXPECT_TRUE(ErrorLogContains("WARN: Ship file group with an index above 999 skipped \n"));
    EXPECT_TRUE(ErrorLogContains("WARN: Ship file block with an index above 999 skipped \n"));
    std::vector<BlockRow> rows = BlocksOf(ship.ship);
    ASSERT_EQ(rows.size(), 2u);
    // MegaChunk 555 is (5, 5, 5) thousands; block 7 of Chunk 0 is x + 7.
    EXPECT_EQ(std::get<0>(rows[0]), 5007);
    EXPECT_EQ(std::get<4>(rows[0]), 3);
    // Group (555, 1, 0) adds 100 to x, and block 999 adds 9 on each axis: x is 5000 + 100 + 9, y
    // is 5000 + 9.
    EXPECT_EQ(std::get<0>(rows[1]), 5109);
    EXPECT_EQ(std::get<1>(rows[1]), 5009);
}

TEST_F(ShipFiles, HeaderDamageTable) {
    struct Case {
        std::string content;
        bool loads;
        const char* line;
        const char* name;
    };
    // A long name or another version only warns and still loads. In the third case the length byte
    // promises 9 characters and 3 follow, so the load fails, as it does for an empty stream. Both
    // failures leave the ship its name "Default".
    const Case cases[] = {
        {ShipHeader(std::string(70, 'L')), true, "WARN: Ship name is longer than 64 bytes; cut to 64 \n",
         "LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL"},
        {ShipHeader("Old", 2), true, "WARN: Old save file. Going to try to load anyway \n", "Old"},
        {std::string("\x01\x09Sho", 5), false, "WARN: Ship file ends before its name: saves/Head.sts \n", "Default"},
        {"", false, nullptr, "Default"},
    };
    for (const Case& c : cases) {
        GzipFile("saves/Head.sts", c.content);
        TestShip ship;
        EXPECT_EQ(LoadShipFile(ship.ship, "saves/Head.sts"), c.loads) << c.line;
        // The log runs on through all cases, which works because each expected line is different.
        // The empty stream has no line to check.
        if (c.line != nullptr) {
            EXPECT_TRUE(ErrorLogContains(c.line)) << c.line;
        }
        EXPECT_STREQ(ship.ship.Name, c.name);
    }
}
