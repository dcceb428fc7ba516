// Saves against a real full disk, a real read-only file system and a real
// kill in the middle of writing.
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/save_notice.h"
#include "io/ship_file.h"
#include "io/ship_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Fills a box of x by y by z blocks from (4000, 4000, 4000) with random
// materials and components, so the file hardly compresses.
void FillRandom(Ship& ship, int x, int y, int z, unsigned seed) {
    std::srand(seed);
    for (int i = 0; i < x; ++i) {
        for (int j = 0; j < y; ++j) {
            for (int k = 0; k < z; ++k) {
                PlaceBlockAt(ship,
                             WholeBlock(1 + std::rand() % 6, std::rand() % 4, std::rand() % 1024, std::rand() % 16384),
                             4000 + i, 4000 + j, 4000 + k);
            }
        }
    }
}

int BlockCountOf(const char* path, bool* damaged = nullptr) {
    TestShip ship;
    ShipLoadReport report{};
    if (!LoadShipFile(ship.ship, path, &report)) return -1;
    if (damaged != nullptr) *damaged = report.damaged;
    return ship.ship.Summary->BlockCount;
}

// saves/ on a tmpfs of its own, so that it can fill up or turn read-only.
struct SavesOnTmpfs : ::testing::Test {
    TempDir dir;
    bool mounted = false;
    void SetUp() override {
        ErrorLogInit();
        ResetSaveNotices();
        ASSERT_TRUE(LoadTestContent(dir));
        fs::create_directory("saves");
        if (mount("tmpfs", "saves", "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs on saves/ (" << std::strerror(errno)
                         << "); these tests need root with the right to mount";
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) umount2((dir.path() + "/saves").c_str(), MNT_DETACH);
    }
    void Remount(unsigned long flags, const char* options) {
        ASSERT_EQ(mount("tmpfs", "saves", "tmpfs", MS_REMOUNT | flags, options), 0) << std::strerror(errno);
    }
    void Empty() {
        for (const fs::directory_entry& entry : fs::directory_iterator("saves")) fs::remove(entry.path());
    }
    // The one notice the player sees, with the system's reason.
    void ExpectNotice(const char* reason) {
        const std::vector<SaveFailure> failures = SaveFailures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].path, "saves/Default.sts");
        EXPECT_NE(failures[0].reason.find(reason), std::string::npos) << failures[0].reason;
    }
    // The old file, then a failing save: the old file must survive whole.
    void ExpectFailedSaveKeepsOldFile(Ship& bigger) {
        TestShip old;
        PlaceBlockAt(old.ship, WholeBlock(1, 0, 1, 1), 5000, 5000, 5000);
        ASSERT_TRUE(SaveShip(old.ship));
        const std::string before = dir.ReadFile("saves/Default.sts");
        EXPECT_FALSE(SaveShip(bigger));
        EXPECT_TRUE(ErrorLogContains("the previous file is kept"));
        EXPECT_EQ(dir.ReadFile("saves/Default.sts"), before);
        EXPECT_EQ(BlockCountOf("saves/Default.sts"), 1);
        EXPECT_FALSE(fs::exists("saves/Default.sts.tmp"));
        ExpectNotice("No space left on device");
    }
};

}  // namespace

TEST_F(SavesOnTmpfs, AFullDiskKeepsTheOldFileAndTheNextSaveWorks) {
    struct Case {
        const char* what;
        int z;  // a 100 x 100 x z box
    };
    // Under 1 MiB the stream is only written out, and fails, at gzclose;
    // above it gzwrite itself meets the full disk.
    const Case cases[] = {{"error shows at gzclose", 3}, {"error shows at gzwrite", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty();
        Remount(0, "size=64k");
        TestShip big;
        FillRandom(big.ship, 100, 100, c.z, 3);
        ExpectFailedSaveKeepsOldFile(big.ship);
        Remount(0, "size=16m");
        EXPECT_TRUE(SaveShip(big.ship));
        EXPECT_TRUE(SaveFailures().empty());
        EXPECT_EQ(BlockCountOf("saves/Default.sts"), 100 * 100 * c.z);
        EXPECT_EQ(BlockCountOf("saves/Default.sts.bak"), 1);
    }
}

// The backup is the previous file itself (a hard link); the save before
// it leaves the disk when the new backup takes its name, before the new file
// is written. Room for two copies is enough, save after save.
TEST_F(SavesOnTmpfs, SavesNeedRoomForTwoCopiesOnly) {
    TestShip ship;
    FillRandom(ship.ship, 100, 100, 3, 4);
    Remount(0, "size=16m");
    ASSERT_TRUE(SaveShip(ship.ship));
    const size_t pages = (fs::file_size("saves/Default.sts") + 4095) / 4096;
    Empty();
    Remount(0, ("size=" + std::to_string(pages * 5 / 2 * 4096)).c_str());
    for (int save = 0; save < 4; ++save) {
        EXPECT_TRUE(SaveShip(ship.ship)) << "save " << save << "\n" << ReadErrorLog();
    }
    EXPECT_EQ(BlockCountOf("saves/Default.sts"), 30000);
    EXPECT_EQ(BlockCountOf("saves/Default.sts.bak"), 30000);
}

TEST_F(SavesOnTmpfs, AReadOnlyDirectoryKeepsTheOldFileAndTheNextSaveWorks) {
    TestShip ship;
    FillRandom(ship.ship, 10, 10, 10, 5);
    Remount(0, "size=1m");
    TestShip old;
    ASSERT_TRUE(SaveShip(old.ship));
    // Root ignores permission bits; only a read-only mount stops it.
    Remount(MS_RDONLY, nullptr);
    EXPECT_FALSE(SaveShip(ship.ship));
    EXPECT_TRUE(
        ErrorLogContains("WARN: Could not save saves/Default.sts (cannot create the temporary file); "
                         "the previous file is kept \n"));
    EXPECT_EQ(BlockCountOf("saves/Default.sts"), 0);
    ExpectNotice("Read-only file system");
    Remount(0, nullptr);
    EXPECT_TRUE(SaveShip(ship.ship));
    EXPECT_EQ(BlockCountOf("saves/Default.sts"), 1000);
    EXPECT_TRUE(SaveFailures().empty());
}

// A damaged file's copy for its owner must not keep the disk full.
TEST_F(SavesOnTmpfs, ADamagedCopyThatDoesNotFitIsRemoved) {
    TestShip ship;
    FillRandom(ship.ship, 100, 100, 3, 6);
    Remount(0, "size=1m");
    ASSERT_TRUE(SaveShip(ship.ship));
    const std::string cut = dir.ReadFile("saves/Default.sts").substr(0, 40000);
    Empty();
    Remount(0, "size=64k");
    dir.WriteFile("saves/Default.sts", cut);
    TestShip loaded;
    EXPECT_TRUE(LoadShip(loaded.ship, "Default"));
    EXPECT_TRUE(ErrorLogContains("WARN: Could not copy the damaged ship file to saves/Default.sts.damaged \n"))
        << ReadErrorLog();
    EXPECT_FALSE(fs::exists("saves/Default.sts.damaged"));
    EXPECT_EQ(dir.ReadFile("saves/Default.sts"), cut);
}

TEST(KilledSave, ASaveKilledPartWayLeavesThePreviousFileLoadable) {
    TempDir dir;
    ErrorLogInit();
    ASSERT_TRUE(LoadTestContent(dir));
    TestShip old;
    PlaceBlockAt(old.ship, WholeBlock(1, 0, 1, 1), 5000, 5000, 5000);
    ASSERT_TRUE(SaveShip(old.ship));
    TestShip big;
    FillRandom(big.ship, 100, 100, 30, 9);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;) SaveShip(big.ship);
    }
    // Kill it as soon as its first save has begun writing.
    bool writing = false;
    for (int wait = 0; wait < 20000 && !writing; ++wait) {
        writing = fs::exists("saves/Default.sts.tmp");
        if (!writing) usleep(500);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(writing) << "the child never began a save";
    bool damaged = true;
    const int count = BlockCountOf("saves/Default.sts", &damaged);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(count == 1 || count == 100 * 100 * 30) << count;
    RemoveStaleSaveFiles();
    EXPECT_FALSE(fs::exists("saves/Default.sts.tmp"));
}
