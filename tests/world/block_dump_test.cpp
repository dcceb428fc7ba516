/*
 * Captures what DumpBlock prints for one cell and reads what it logs. A block that is found gives
 * a full report, compared as a single string, so spacing and line order count. A lookup that fails
 * logs a line for the level where it stopped, and the report's header is not printed.
 */
#include "world/block_dump.h"

#include <string>

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/lighting.h"
#include "world_fixture.h"

namespace {

class BlockDumpTest : public WorldTest {
protected:
    std::string Dump(int x, int y, int z) {
        testing::internal::CaptureStdout();
        DumpBlock(ship, x, y, z);
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(BlockDumpTest, PrintsTheBlockItsLightsAndCounts) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp, kSteel, 3), 1234, 5678, 9012), 1);
    // The Temp row shows 1 at each level because PlaceBlock marks the new block as
    // temperature-unstable.
    EXPECT_EQ(Dump(1234, 5678, 9012),
              "1234x, 5678y, 9012z : 951 62 173 284 \n"
              "M  C  D  R \n"
              "1 3 2 3 \n"
              "#  ID \n"
              "Light: 1 1 \n"
              "X  Y  Z : R  G  B \n"
              "0 0 0 : 200 100 50 \n"
              "Temp: 200.000000 \n"
              "*Checks*\n"
              "TempUnStable: 1 \n"
              "     Ship Mega Super Chunk \n"
              "Temp: 1   1   1    1 \n"
              "Anim: 0   0   0    0 \n"
              "Dmg:  0   0   0    0 \n"
              "Rmv:  0   0   0    0 \n"
              "ErrorVisible \n");
}

TEST_F(BlockDumpTest, NamesWhatIsMissing) {
    struct Case {
        int x, y, z;
        const char* line;
    };
    // This block gives the tree a single branch, and each case after the out-of-range one follows
    // it a level deeper before stopping.
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5000, 5000, 5000), 1);
    const Case cases[] = {
        {10000, 0, 0, "*ERR: Out of bounds. That's not good. What did you do? \n"},
        {100, 100, 100, "*ERR: No MegaChunk \n"},
        {5000, 5100, 5000, "*ERR: No SuperChunk \n"},
        {5000, 5010, 5000, "*ERR: No Chunk \n"},
        {5001, 5000, 5000, "*ERR: Damage wrong \n"},
    };
    for (const Case& c : cases) {
        // Restarted for each case, so an earlier case's line cannot answer for this one.
        ErrorLogInit();
        std::string printed = Dump(c.x, c.y, c.z);
        EXPECT_TRUE(ErrorLogContains(c.line)) << c.line;
        EXPECT_EQ(printed.find("M  C  D  R"), std::string::npos);
    }
}
