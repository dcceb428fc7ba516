// The two quarnel-tool commands of ship files, run as the built program.
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/helpers.h"
#include "io/ship_file.h"
#include "io/ship_fixture.h"
#include "support/temp_dir.h"
#include "world/asteroid.h"

namespace fs = std::filesystem;

namespace {

// The code is the exit status, or -1 when the shell could not be started or did not exit normally.
struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// Runs the tool through the shell in the test's working directory, so err.txt lands where dir
// reads it. Standard output is drained before pclose waits, or a tool with much output could block
// on a full pipe.
ToolRun RunTool(const TempDir& dir, const std::string& args) {
    const std::string command = BuildDir() + "/quarnel-tool " + args + " 2>err.txt";
    ToolRun run{-1, "", ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = dir.ReadFile("err.txt");
    return run;
}

struct ShipTools : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        ErrorLogInit();
        // The tool is a separate process and needs the definition files on disk; the tables loaded
        // here serve the test's own calls.
        ASSERT_TRUE(LoadTestContent(dir));
    }
};

}  // namespace

TEST_F(ShipTools, ShipInfoPrintsTheShipAfterWhatTheLoaderLogged) {
    TestShip ship;
    delete[] ship.ship.Name;
    ship.ship.Name = CopyString("Skiff");
    // Two blocks of 100 each give the mass 200.00, and their cells span x 5000 to 5020 and z 5002
    // to 5003.
    PlaceBlockAt(ship.ship, WholeBlock(1, 0, 1, kRockRow), 5000, 5001, 5002);
    PlaceBlockAt(ship.ship, WholeBlock(1, 0, 2, kRockRow), 5020, 5001, 5003);
    ASSERT_TRUE(SaveShipFile(ship.ship, "skiff.sts"));
    ToolRun run = RunTool(dir, "ship-info skiff.sts");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out,
              "name: Skiff\nversion: 1\ngroups: 2\nblocks: 2\nmin: 5000 5001 5002\nmax: 5020 5001 5003\n"
              "mass: 200.00\n");
    // Without the definition files the ship still loads; only its mass is unknown, which is no
    // failure.
    fs::remove_all("config");
    run = RunTool(dir, "ship-info skiff.sts");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\nmass: unknown\n"), std::string::npos) << run.out;

    GzipFile("bad.sts", ShipHeader("Bad") + Words({555, 0, 0, 1}) + Record(1, 0, 1, 1, 1000));
    run = RunTool(dir, "ship-info bad.sts");
    EXPECT_EQ(run.code, 0);
    // Searching back from position 0 makes this a prefix test: the warning must come before the
    // name.
    EXPECT_EQ(run.out.rfind("WARN: Ship file block with an index above 999 skipped \nname: Bad\n", 0), 0u) << run.out;
}

// Two walls of plain cubes, the viewer between them looking at one: a hull
// is drawn as faces, so the pass hands the frame faces and no voxels.
TEST_F(ShipTools, PassStatsCountsTheFacesAsWellAsTheVoxels) {
    TestShip ship;
    for (int x = 5000; x < 5005; ++x)
        for (int y = 5000; y < 5005; ++y)
            for (int z : {5000, 5010}) PlaceBlockAt(ship.ship, WholeBlock(1, 0, 1, kRockRow), x, y, z);
    ASSERT_TRUE(SaveShipFile(ship.ship, "walls.sts"));
    const ToolRun run = RunTool(dir, "pass-stats walls.sts");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\nvoxels: 0\n"), std::string::npos) << run.out;
    const size_t faces = run.out.find("\nfaces: ");
    ASSERT_NE(faces, std::string::npos) << run.out;
    EXPECT_GT(std::atoi(run.out.c_str() + faces + 8), 0) << run.out;
    EXPECT_NE(run.out.find("\nface_texels: "), std::string::npos) << run.out;
}

TEST_F(ShipTools, ShipInfoFailsWithOneLineOnAnUnreadableFile) {
    dir.WriteFile("plain.sts", "not a ship");
    for (const char* file : {"missing.sts", "plain.sts"}) {
        const ToolRun run = RunTool(dir, std::string("ship-info ") + file);
        EXPECT_EQ(run.code, 1) << file;
        EXPECT_EQ(run.out.find("name:"), std::string::npos) << run.out;
        // Empty text must stop here: find would give npos and size() - 1 would wrap to the same
        // value, so the one-line check would pass.
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST_F(ShipTools, AsteroidWritesTheAsteroidOfItsSeed) {
    ToolRun run = RunTool(dir, "asteroid 777 rock.sts");
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    TestShip expected;
    const int64_t centre[3] = {0, 0, 0};
    ASSERT_TRUE(GenerateAsteroid(1, centre, expected.ship, 777));
    ASSERT_TRUE(SaveShipFile(expected.ship, "expected.sts"));
    // Compares unpacked content, so differences in the gzip wrapping do not count.
    EXPECT_EQ(GunzipFile("rock.sts"), GunzipFile("expected.sts"));
    run = RunTool(dir, "ship-info rock.sts");
    EXPECT_NE(run.out.find("blocks: " + std::to_string(expected.ship.Summary->BlockCount) + "\n"), std::string::npos);
    // No arguments, a negative seed, 2^32 (one past the largest 32-bit value) and a seed with a
    // trailing letter.
    for (const char* bad : {"asteroid", "asteroid -1 x.sts", "asteroid 4294967296 x.sts", "asteroid 12x x.sts"}) {
        run = RunTool(dir, bad);
        EXPECT_EQ(run.code, 1) << bad;
    }
    EXPECT_FALSE(fs::exists("x.sts"));
}
