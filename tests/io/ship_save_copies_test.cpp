// Which copy of a save loads, what a damaged or cut file may become, and
// what is set aside beside it: on real files in saves/.
#include "io/ship_save_copies.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/helpers.h"
#include "core/save_notice.h"
#include "io/ship_file.h"
#include "io/ship_file_read.h"
#include "io/ship_fixture.h"
#include "support/block_rows.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void Rename(Ship& ship, const char* name) {
    delete[] ship.Name;
    ship.Name = CopyString(name);
}

std::string Flip(std::string file, size_t at, int bit) {
    file[at] = static_cast<char>(file[at] ^ (1 << bit));
    return file;
}

// A single flipped bit in the member that starts at from whose member still
// inflates: only its checksum tells.
std::string FlipThatStillInflates(const std::string& whole, size_t from, size_t to) {
    for (size_t at = from + 40; at < to - 8; at += 97) {
        const std::string flipped = Flip(whole, at, 3);
        TempDir probe;
        probe.WriteFile("probe.sts", flipped);
        const ShipFileScan scan = ScanShipFile("probe.sts");
        const bool unseen = scan.skipped == 0 && scan.repeats == 0 && scan.droppedGroups == 0;
        if (scan.health.badChecksums == 1 && scan.health.brokenMembers == 0 && unseen) return flipped;
    }
    return "";
}

struct SaveCopies : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        ErrorLogInit();
        ResetSaveNotices();
        ASSERT_TRUE(LoadTestContent(dir));
        fs::create_directory("saves");
    }
    // Saves a ship of that many Chunks as saves/Default.sts; answers the file.
    std::string SaveChunks(int chunks, unsigned seed, const char* name = "Ship") {
        TestShip ship;
        Rename(ship.ship, name);
        FillChunks(ship.ship, chunks, seed);
        EXPECT_TRUE(SaveShip(ship.ship));
        return dir.ReadFile("saves/Default.sts");
    }
    std::vector<BlockRow> RowsOf(const char* path) {
        TestShip ship;
        EXPECT_TRUE(LoadShipFile(ship.ship, path));
        return BlocksOf(ship.ship);
    }
};

}  // namespace

// The same cells in the file and its backup: the whole one loads, whatever
// made the other damaged; with more intact cells the damaged file loads.
TEST_F(SaveCopies, ATieGoesToTheWholeCopyAndMoreIntactCellsWin) {
    const std::string backup = SaveChunks(6, 1, "Backup");
    const std::string smaller = SaveChunks(5, 1, "Backup");
    const std::string file = SaveChunks(6, 1, "File");
    const std::vector<size_t> starts = MemberStarts(file);
    ASSERT_EQ(starts.size(), 3u);
    // A group that names its first cell twice, in a file of the old format.
    const std::string content = GunzipFile("saves/Default.sts");
    std::string repeated = content;
    const size_t group = ShipHeader("File").size();
    repeated[group + 6] = static_cast<char>(repeated[group + 6] + 1);
    repeated.insert(group + 8, content.substr(group + 8, 6));
    GzipFile("repeated.sts", repeated);
    struct Case {
        const char* what;
        std::string file, backup;
        const char* loads;  // the name of the copy that must load
    };
    const Case cases[] = {
        {"the end member's checksum", Flip(file, file.size() - 6, 0), backup, "Backup"},
        {"the end record's block count", Flip(file, starts[2] + 20, 1), backup, "Backup"},
        {"a repeated block index", dir.ReadFile("repeated.sts"), backup, "Backup"},
        {"the end lost, one Chunk more than the backup", file.substr(0, starts[2]), smaller, "File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorLogInit();
        dir.WriteFile("saves/Default.sts", c.file);
        dir.WriteFile("saves/Default.sts.bak", c.backup);
        TestShip loaded;
        ASSERT_TRUE(LoadShip(loaded.ship, "Default"));
        EXPECT_STREQ(loaded.ship.Name, c.loads) << ReadErrorLog();
        EXPECT_EQ(loaded.ship.Summary->BlockCount, c.loads[0] == 'F' ? 6000 : c.backup == smaller ? 5000 : 6000);
    }
}

TEST_F(SaveCopies, ARepeatedIndexIsDamageAndCountsOnce) {
    const std::string content = ShipHeader("R") + Words({0, 0, 0, 3}) + Record(1, 0, 1, kCubeRow, 5) +
                                Record(1, 0, 2, kCubeRow, 5) + Record(1, 0, 1, kCubeRow, 6);
    GzipFile("saves/Repeat.sts", content);
    const ShipFileScan scan = ScanShipFile("saves/Repeat.sts");
    EXPECT_EQ(scan.repeats, 1);
    EXPECT_EQ(scan.intactCells, 2);
    EXPECT_TRUE(scan.Damaged());
    ErrorLogInit();
    TestShip loaded;
    ShipLoadReport report{};
    ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/Repeat.sts", &report));
    EXPECT_TRUE(report.damaged);
    EXPECT_TRUE(ErrorLogContains("WARN: Ship file group holds a block index twice \n")) << ReadErrorLog();
}

// A flip that inflate does not notice alters blocks; with a whole backup
// the member's stretch is taken from there, and neither the damaged file nor
// its blocks ever become the backup.
TEST_F(SaveCopies, AFlipThatStillInflatesIsMendedFromAWholeBackupAndNeverKept) {
    SaveChunks(9, 2);
    const std::string whole = SaveChunks(12, 2);  // three Chunks built since
    const std::vector<BlockRow> original = RowsOf("saves/Default.sts");
    const std::vector<size_t> starts = MemberStarts(whole);
    ASSERT_EQ(starts.size(), 5u);
    const std::string flipped = FlipThatStillInflates(whole, starts[1], starts[2]);
    ASSERT_FALSE(flipped.empty()) << "no flip in the second member kept it inflating";
    dir.WriteFile("saves/Default.sts", flipped);
    const std::string backup = dir.ReadFile("saves/Default.sts.bak");
    TestShip loaded;
    ShipLoadReport report{};
    ASSERT_TRUE(LoadShip(loaded.ship, "Default", &report));
    EXPECT_EQ(BlocksOf(loaded.ship), original);
    EXPECT_EQ(report.mended, 3000);
    EXPECT_FALSE(report.suspect);
    EXPECT_TRUE(
        ErrorLogContains("WARN: Ship file groups that failed their checksum were taken from "
                         "saves/Default.sts.bak: 3000 blocks \n"))
        << ReadErrorLog();
    ASSERT_TRUE(SaveShip(loaded.ship));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.bak"), backup);
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.damaged"), flipped);
    ASSERT_TRUE(SaveShip(loaded.ship));
    EXPECT_EQ(RowsOf("saves/Default.sts.bak"), original);
}

TEST_F(SaveCopies, WithoutAWholeBackupAFailedMemberLoadsWithAWarningOnScreenAndIsNeverPromoted) {
    const std::string whole = SaveChunks(9, 3);
    const std::vector<size_t> starts = MemberStarts(whole);
    const std::string flipped = FlipThatStillInflates(whole, starts[1], starts[2]);
    ASSERT_FALSE(flipped.empty());
    dir.WriteFile("saves/Default.sts", flipped);
    TestShip loaded;
    ShipLoadReport report{};
    ASSERT_TRUE(LoadShip(loaded.ship, "Default", &report));
    EXPECT_TRUE(report.suspect);
    std::string from;
    EXPECT_EQ(ShipLoadNote(from), LoadNote::Suspect);
    EXPECT_EQ(from, "saves/Default.sts");
    ASSERT_TRUE(SaveShip(loaded.ship));
    EXPECT_FALSE(fs::exists("saves/Default.sts.bak"));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.damaged"), flipped);
}

// Cut where a member starts, the file reads like a shorter ship; its end
// tells it apart, and the backup outlives two saves.
TEST_F(SaveCopies, ACutAtAnyMemberBoundaryIsSeenAndNeverBecomesTheBackup) {
    SaveChunks(1, 4, "Small");
    const std::string whole = SaveChunks(12, 5);
    const std::string backup = dir.ReadFile("saves/Default.sts.bak");
    const std::vector<size_t> starts = MemberStarts(whole);
    ASSERT_EQ(starts.size(), 5u);
    for (size_t member = 1; member < starts.size(); ++member) {
        SCOPED_TRACE(member);
        dir.WriteFile("saves/Cut.sts", whole.substr(0, starts[member]));
        ErrorLogInit();
        TestShip loaded;
        ShipLoadReport report{};
        ASSERT_TRUE(LoadShipFile(loaded.ship, "saves/Cut.sts", &report));
        EXPECT_TRUE(report.cut);
        EXPECT_TRUE(report.damaged);
        EXPECT_EQ(report.blocks, static_cast<int64_t>(member) * 3000);
        EXPECT_TRUE(
            ErrorLogContains("WARN: Ship file saves/Cut.sts has lost its end; it was cut short and the "
                             "blocks it holds were loaded \n"))
            << ReadErrorLog();
    }
    dir.WriteFile("saves/Default.sts", whole.substr(0, starts[2]));
    TestShip loaded;
    ASSERT_TRUE(LoadShip(loaded.ship, "Default"));
    EXPECT_EQ(loaded.ship.Summary->BlockCount, 6000);
    std::string from;
    EXPECT_EQ(ShipLoadNote(from), LoadNote::Cut);
    EXPECT_EQ(from, "saves/Default.sts");
    ASSERT_TRUE(SaveShip(loaded.ship));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.bak"), backup);
    ASSERT_TRUE(SaveShip(loaded.ship));
    EXPECT_EQ(RowsOf("saves/Default.sts.bak"), BlocksOf(loaded.ship));
}

// A file written before the end record loads whole, once, and the next save
// writes it with its end.
TEST_F(SaveCopies, AFileWithoutAnEndFromBeforeItLoadsWholeAndIsRewrittenWithIt) {
    SaveChunks(4, 6);
    const std::string content = GunzipFile("saves/Default.sts");
    fs::remove("saves/Default.sts.bak");
    GzipFile("saves/Default.sts", content);
    const std::string old = dir.ReadFile("saves/Default.sts");
    EXPECT_EQ(ScanShipFile("saves/Default.sts").ending, ShipEnding::Unmarked);
    ErrorLogInit();
    TestShip loaded;
    ShipLoadReport report{};
    ASSERT_TRUE(LoadShip(loaded.ship, "Default", &report));
    EXPECT_FALSE(report.damaged);
    EXPECT_EQ(report.blocks, 4000);
    EXPECT_EQ(ErrorLogLines().size(), 1u) << ReadErrorLog();
    ASSERT_TRUE(SaveShip(loaded.ship));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts.bak"), old);
    EXPECT_EQ(ScanShipFile("saves/Default.sts").ending, ShipEnding::Whole);
    EXPECT_EQ(GunzipFile("saves/Default.sts"), content);
}

#ifndef _WIN32  // links and sparse files as POSIX makes them
TEST_F(SaveCopies, ALinkOutOfSavesIsRefusedAndADamagedCopyIsMadeOfRegularFilesOnly) {
    const std::string whole = SaveChunks(4, 7);
    fs::remove("saves/Default.sts.bak");
    dir.WriteFile("outside.sts", whole);
    fs::remove("saves/Default.sts");
    fs::create_symlink("../outside.sts", "saves/Default.sts");
    TestShip ship;
    EXPECT_FALSE(LoadShip(ship.ship, "Default"));
    EXPECT_TRUE(ErrorLogContains("WARN: Ship file saves/Default.sts leads out of saves (to " +
                                 fs::canonical(dir.path()).string() + "/outside.sts); it was not read \n"))
        << ReadErrorLog();
    // A link inside saves/ to a damaged file loads, but is copied from nowhere.
    fs::remove("saves/Default.sts");
    dir.WriteFile("saves/Other.sts", whole.substr(0, whole.size() / 2));
    fs::create_symlink("Other.sts", "saves/Default.sts");
    TestShip linked;
    EXPECT_TRUE(LoadShip(linked.ship, "Default"));
    EXPECT_FALSE(fs::exists("saves/Default.sts.damaged"));
    EXPECT_TRUE(ErrorLogContains("WARN: Ship file saves/Default.sts is a link; no damaged copy was made \n"));
    // A sparse file of 2 GB is no ship and is not copied.
    fs::remove("saves/Default.sts");
    dir.WriteFile("saves/Default.sts", "x");
    ASSERT_EQ(truncate("saves/Default.sts", 2ll << 30), 0);
    TestShip sparse;
    EXPECT_FALSE(LoadShip(sparse.ship, "Default"));
    EXPECT_TRUE(
        ErrorLogContains("WARN: Damaged ship file saves/Default.sts is larger than 256 MB; no copy was made \n"))
        << ReadErrorLog();
    EXPECT_FALSE(fs::exists("saves/Default.sts.damaged"));
}
#endif

TEST_F(SaveCopies, ADirectoryInTheWayTakesAFreeAsideName) {
    fs::create_directories("saves/Default.sts.aside");
    TestShip ship;
    PlaceBlockAt(ship.ship, WholeBlock(1, 0, 1, kCubeRow), 5000, 5000, 5000);
    for (const char* aside : {"saves/Default.sts.aside.2", "saves/Default.sts.aside.3"}) {
        fs::remove("saves/Default.sts");
        fs::create_directories("saves/Default.sts/inner");
        ASSERT_TRUE(SaveShip(ship.ship)) << ReadErrorLog();
        EXPECT_TRUE(fs::is_directory(std::string(aside) + "/inner")) << aside;
        EXPECT_TRUE(fs::is_regular_file("saves/Default.sts"));
    }
    EXPECT_TRUE(fs::is_directory("saves/Default.sts.aside"));
}
