#include "player/ship_switch.h"

#include <cstring>

#include <gtest/gtest.h>

#include "core/locks.h"
#include "player/player.h"
#include "support/log_capture.h"
#include "world/block_access.h"
#include "world/ship_list.h"
#include "world/ship_summary.h"
#include "world/world_fixture.h"

namespace {

class SwitchTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(StartShipList());
        InitPlayer(GamePlayer);
    }
    void TearDown() override {
        StartShipList();
        WorldTest::TearDown();
    }
    // A ship with a cube of blocks from lo to hi on every axis, whose block
    // (5000, 5000, 5000) sits at solar x offset.
    int AddCubeShip(int lo, int hi, int64_t offsetX) {
        // The list starts with one ship, which the first call fills; later calls append. The used
        // flag is needed because the count alone cannot tell whether that first ship is taken.
        int index = WorldShips.Count == 1 && !used ? 0 : AddShip();
        used = true;
        Ship& s = WorldShips.Ships[index];
        for (int x = lo; x <= hi; ++x)
            for (int y = lo; y <= hi; ++y)
                for (int z = lo; z <= hi; ++z) PlaceBlockAt(s, MakeBlock(kCube), x, y, z);
        for (int a = 0; a < 3; ++a) s.SolarLoc[a] = -5000 * SolarPerBlock;
        s.SolarLoc[0] += offsetX;
        return index;
    }
    // Takes block coordinates in the frame of a ship with offset 0. For a ship shifted by -100
    // blocks the same place reads 100 higher, so 4920 becomes 5020.
    void PutPlayerAt(float x, float y, float z) {
        GamePlayer.solarPos[0] = static_cast<int64_t>(x * SolarPerBlock) - 5000 * SolarPerBlock;
        GamePlayer.solarPos[1] = static_cast<int64_t>(y * SolarPerBlock) - 5000 * SolarPerBlock;
        GamePlayer.solarPos[2] = static_cast<int64_t>(z * SolarPerBlock) - 5000 * SolarPerBlock;
    }
    void Switch() {
        // WorldLock is held around the call, as SwitchShips works on the shared ship list.
        std::lock_guard<std::mutex> lock(WorldLock);
        SwitchShips();
    }
    bool used = false;
};

}  // namespace

TEST_F(SwitchTest, TheNearerShipWithinRangeBecomesCurrent) {
    AddCubeShip(5000, 5004, 0);
    int far = AddCubeShip(5000, 5004, -100 * SolarPerBlock);  // its box sits at x 4900..4904 of ship 0's frame
    PutPlayerAt(4960.0f, 5002.0f, 5002.0f);                   // 40 from ship 0, 56 from ship 1
    Switch();
    EXPECT_EQ(GamePlayer.shipIndex, 0);
    EXPECT_FALSE(ErrorLogContains("Switching Ships"));
    ASSERT_NE(WorldShips.Ships[far].Summary, nullptr);
    PutPlayerAt(4920.0f, 5002.0f, 5002.0f);  // 80 from ship 0, 16 from ship 1
    Switch();
    EXPECT_EQ(GamePlayer.shipIndex, far);
    EXPECT_TRUE(ErrorLogContains("info: Switching Ships \n"));
    EXPECT_NEAR(GamePlayer.shipPos[0], 5020.0f, 0.01f);
}

TEST_F(SwitchTest, InsideTwoShipsTheNearerCentreWins) {
    AddCubeShip(5000, 5010, 0);              // centre 5005
    int other = AddCubeShip(5004, 5020, 0);  // centre 5012
    struct Case {
        float at;
        int current;
    };
    // The midpoint between the centres is 5008.5. The last row goes back to ship 0, which shows
    // that being current gives the other ship no advantage.
    const Case cases[] = {{5005.5f, 0}, {5009.5f, other}, {5006.5f, 0}};
    for (const Case& c : cases) {
        // The log restarts for each row, so the message found below belongs to this row.
        ErrorLogInit();
        PutPlayerAt(c.at, c.at, c.at);
        Switch();
        EXPECT_EQ(GamePlayer.shipIndex, c.current) << c.at;
        EXPECT_TRUE(ErrorLogContains("*ERR: Inside two ships! \n"));
    }
}

TEST_F(SwitchTest, AShipFarFromTheViewerIsBroughtInFrontOfIt) {
    Ship& ship = WorldShips.Ships[0];  // as loaded: block (5050, 5050, 5050) at the solar origin
    for (int x = 4998; x <= 5002; ++x) PlaceBlockAt(ship, MakeBlock(kCube), x, 5000, 5000);
    ASSERT_TRUE(SummariseShip(ship));
    const int64_t viewer[3] = {0, 0, 0};
    BringShipInReach(ship, viewer);
    float at[3];
    // Solar units become blocks in the ship's frame. The row covers x from 4998 to 5003, with its
    // middle at 5000.5; in z the far face is at 5001, and 6 more gives 5007.
    for (int a = 0; a < 3; ++a) at[a] = static_cast<float>(viewer[a] - ship.SolarLoc[a]) * 0.0001f;
    EXPECT_NEAR(at[0], 5000.5f, 0.01f);
    EXPECT_NEAR(at[1], 5000.5f, 0.01f);
    EXPECT_NEAR(at[2], 5007.0f, 0.01f);  // 6 blocks beyond the box's far face

    const int64_t before[3] = {ship.SolarLoc[0], ship.SolarLoc[1], ship.SolarLoc[2]};
    BringShipInReach(ship, viewer);  // now within reach: left where it is
    for (int a = 0; a < 3; ++a) EXPECT_EQ(ship.SolarLoc[a], before[a]);
}
