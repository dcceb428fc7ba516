// Damaged ship files: what a load keeps of them, which copy start-up takes,
// what a save may replace, and files that are no ship at all.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "io/ship_file.h"
#include "io/ship_fixture.h"
#include "support/block_rows.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

int64_t BlockCount(const Ship& ship) { return ship.Summary != nullptr ? ship.Summary->BlockCount : -1; }

struct DamagedShips : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        ErrorLogInit();
        ASSERT_TRUE(LoadTestContent(dir));
        fs::create_directory("saves");
    }
    // Saves a ship of that many Chunks as saves/Default.sts; answers the file.
    std::string SaveChunks(int chunks, unsigned seed) {
        TestShip ship;
        FillChunks(ship.ship, chunks, seed);
        EXPECT_TRUE(SaveShip(ship.ship));
        return dir.ReadFile("saves/Default.sts");
    }
};

}  // namespace

TEST_F(DamagedShips, AFlippedBitCutOrBadChecksumCostsAtMostTheMemberItHits) {
    const std::string whole = SaveChunks(30, 1);
    const std::vector<size_t> starts = MemberStarts(whole);
    ASSERT_GE(starts.size(), 3u) << "the file should be a series of gzip members";
    const size_t second = (starts[1] + starts[2]) / 2;
    struct Case {
        const char* what;
        std::string file;
        int64_t atLeast;  // blocks that must come back
        const char* line;
    };
    std::string flipped = whole;
    flipped[second] = static_cast<char>(flipped[second] ^ 0x10);
    // The last member holds no content, only the file's end: the trailer
    // before it is the last content member's.
    std::string badCrc = whole;
    badCrc[starts.back() - 6] = static_cast<char>(badCrc[starts.back() - 6] ^ 0x01);
    const Case cases[] = {
        // Members hold about 16 KiB of groups: three Chunks each.
        {"bit flip in the second member", flipped, 30000 - 3000, "WARN: Ship file saves/Default.sts "},
        {"cut inside the second member", whole.substr(0, second), 3000,
         "WARN: Ship file saves/Default.sts ends early; the blocks read whole were loaded \n"},
        {"bad checksum, content whole", badCrc, 30000,
         "WARN: Ship file saves/Default.sts fails its checksum; its content looked whole and was loaded \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorLogInit();
        dir.WriteFile("saves/Default.sts", c.file);
        TestShip loaded;
        ShipLoadReport report{};
        ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/Default.sts", &report));
        EXPECT_TRUE(report.damaged);
        EXPECT_GE(BlockCount(loaded.ship), c.atLeast);
        EXPECT_LE(BlockCount(loaded.ship), 30000);
        EXPECT_EQ(report.blocks, BlockCount(loaded.ship));
        EXPECT_TRUE(ErrorLogContains(c.line)) << ReadErrorLog();
    }
}

TEST_F(DamagedShips, ADamagedFileGivesWayToABackupThatHoldsMoreAndTheNextSaveKeepsIt) {
    SaveChunks(2, 2);
    const std::string second = SaveChunks(3, 3);
    const std::string backup = dir.ReadFile("saves/Default.sts.bak");
    dir.WriteFile("saves/Default.sts", second.substr(0, 30));  // cut inside the first group
    TestShip loaded;
    ASSERT_TRUE(LoadShip(loaded.ship, "Default"));
    EXPECT_EQ(BlockCount(loaded.ship), 2000);
    EXPECT_STREQ(loaded.ship.SaveName, "Default");
    EXPECT_TRUE(ErrorLogContains("; loading saves/Default.sts.bak \n")) << ReadErrorLog();
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.damaged"), second.substr(0, 30));
    // The save after it must not make the damaged file the backup.
    ASSERT_TRUE(SaveShip(loaded.ship));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.bak"), backup);
    // Now the file reads whole, and the next save keeps it as the backup.
    const std::string good = dir.ReadFile("saves/Default.sts");
    ASSERT_TRUE(SaveShip(loaded.ship));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.bak"), good);
}

TEST_F(DamagedShips, ADamagedFileThatStillHoldsMoreThanItsBackupIsLoaded) {
    SaveChunks(1, 4);
    std::string file = SaveChunks(6, 5);
    const std::vector<size_t> starts = MemberStarts(file);
    ASSERT_EQ(starts.size(), 3u) << "two content members of three Chunks and the end";
    const size_t checksum = starts[2] - 7;  // the second content member's
    file[checksum] = static_cast<char>(file[checksum] ^ 0x80);
    dir.WriteFile("saves/Default.sts", file);
    // With its whole backup, the failed member's stretch comes from there,
    // which holds nothing past the first Chunk; without it, it loads as read.
    for (const bool backupPresent : {true, false}) {
        SCOPED_TRACE(backupPresent ? "backup present" : "no backup");
        if (!backupPresent) fs::remove("saves/Default.sts.bak");
        ErrorLogInit();
        TestShip loaded;
        ShipLoadReport report{};
        ASSERT_TRUE(LoadShip(loaded.ship, "Default", &report));
        EXPECT_EQ(BlockCount(loaded.ship), backupPresent ? 3000 : 6000);
        EXPECT_EQ(report.suspect, !backupPresent);
        EXPECT_TRUE(ErrorLogContains("Ship file damaged (3000 intact blocks there, " +
                                     std::string(backupPresent ? "1000" : "0") +
                                     " in the backup); loading saves/Default.sts \n"))
            << ReadErrorLog();
    }
}

TEST_F(DamagedShips, AMissingFileLoadsItsBackup) {
    SaveChunks(1, 6);
    SaveChunks(2, 7);
    fs::remove("saves/Default.sts");
    TestShip loaded;
    ASSERT_TRUE(LoadShip(loaded.ship, "Default"));
    EXPECT_EQ(BlockCount(loaded.ship), 1000);
    EXPECT_TRUE(ErrorLogContains("info: Ship file missing; loading its backup saves/Default.sts.bak \n"));
}

// 14 bytes a group, each in a Chunk of its own: a small file that asks for
// gigabytes of tree. It is refused before anything is allocated.
TEST_F(DamagedShips, AFileWhoseTreePassesTheBudgetIsRefusedUntouched) {
    std::string content = ShipHeader("Amplified");
    for (int group = 0; group < 54000; ++group) {
        content += Words({group / 1000, group % 1000, 0, 1}) + Record(1, 0, 1, kCubeRow, 0);
    }
    GzipFile("saves/Default.sts", content);
    ASSERT_LT(fs::file_size("saves/Default.sts"), 200u * 1024);
    TestShip ship;
    ShipLoadReport report{};
    EXPECT_FALSE(LoadShipFile(ship.ship, "saves/Default.sts", &report));
    EXPECT_TRUE(report.damaged);
    EXPECT_TRUE(ErrorLogContains("*ERR: Ship file saves/Default.sts needs more than the memory budget of "))
        << ReadErrorLog();
    for (int mega = 0; mega < TreeFanOut; ++mega) ASSERT_EQ(ship.ship.Root[mega].Child, nullptr) << mega;
    // A smaller budget refuses a smaller file the same way; within it, it loads.
    SetShipTreeBudget(40 * 1000 * (sizeof(Block) + sizeof(GraphicBlock)));
    GzipFile("saves/Small.sts", ShipHeader("S") + Words({0, 0, 0, 1}) + Record(1, 0, 1, kCubeRow, 0));
    EXPECT_TRUE(LoadShipFile(ship.ship, "saves/Small.sts"));
    SetShipTreeBudget(0);
}

TEST_F(DamagedShips, ValuesPastTheTablesAreReportedOnceWithTheirCountAndKept) {
    GzipFile("saves/Odd.sts", ShipHeader("Odd") + Words({555, 0, 0, 4}) + Record(1, 0, 1023, kCubeRow, 0) +
                                  Record(1, 0, 1, 16383, 1) + Record(7, 0, 1, kCubeRow, 2) +
                                  Record(6, 3, 6, kCubeRow, 3));
    TestShip ship;
    ShipLoadReport report{};
    ASSERT_TRUE(LoadShipFile(ship.ship, "saves/Odd.sts", &report));
    EXPECT_EQ(report.outOfRange, 3);
    EXPECT_FALSE(report.damaged);
    const std::vector<std::string> lines = ErrorLogLines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.find("the tables do not know") != std::string::npos; }),
        1);
    EXPECT_TRUE(ErrorLogContains("WARN: Ship file saves/Odd.sts: 3 blocks have a material, component or facing"));
    const std::vector<BlockRow> rows = BlocksOf(ship.ship);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(std::get<4>(rows[0]), 1023);
    EXPECT_EQ(std::get<5>(rows[1]), 16383);
}

// A name under saves/ that is no regular file: start-up must neither hang
// on it, nor copy it without end, nor fail every save after.
TEST_F(DamagedShips, AFifoALinkToADeviceAndADirectoryAreRefusedAndSavedOver) {
    struct Case {
        const char* what;
        void (*make)();
        const char* line;
    };
    const char* notRegular = "WARN: Ship file saves/Default.sts is not a regular file; it was left alone \n";
    const Case cases[] = {
#ifndef _WIN32  // FIFOs and devices are POSIX's; Windows has folders only
        {"FIFO", [] { ASSERT_EQ(mkfifo("saves/Default.sts", 0644), 0); }, notRegular},
        {"link to /dev/zero", [] { fs::create_symlink("/dev/zero", "saves/Default.sts"); },
         "WARN: Ship file saves/Default.sts leads out of saves (to /dev/zero); it was not read \n"},
#endif
        {"directory", [] { fs::create_directories("saves/Default.sts/inner"); }, notRegular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("saves");
        fs::create_directory("saves");
        ErrorLogInit();
        c.make();
        TestShip ship;
        EXPECT_FALSE(LoadShip(ship.ship, "Default"));
        EXPECT_TRUE(ErrorLogContains(c.line)) << ReadErrorLog();
        EXPECT_FALSE(fs::exists("saves/Default.sts.damaged"));
        PlaceBlockAt(ship.ship, WholeBlock(1, 0, 1, kCubeRow), 5000, 5000, 5000);
        ASSERT_TRUE(SaveShip(ship.ship)) << ReadErrorLog();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("saves/Default.sts")));
        TestShip again;
        ASSERT_TRUE(LoadShip(again.ship, "Default"));
        EXPECT_EQ(BlockCount(again.ship), 1);
    }
    EXPECT_TRUE(fs::is_directory("saves/Default.sts.aside/inner"));
}

// The edge of the ship's space is open space, not an error for each block
// that touches it.
TEST_F(DamagedShips, BlocksAtTheEdgeOfSpaceLoadWithoutALine) {
    TestShip ship;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            for (int z = 0; z < 10; ++z) PlaceBlockAt(ship.ship, WholeBlock(1, 0, 1, kCubeRow), x, y, z);
    ASSERT_TRUE(SaveShipFile(ship.ship, "saves/Edge.sts"));
    ErrorLogInit();
    TestShip loaded;
    ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/Edge.sts"));
    EXPECT_EQ(BlockCount(loaded.ship), 999);  // the summary removes the block at (0, 0, 0)
    EXPECT_EQ(ErrorLogLines().size(), 1u) << ReadErrorLog();
}
