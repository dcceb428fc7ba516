// The player in a ship of its own: the test definition tables, a fresh ship
// list whose ship 0 is the current ship, the player's start values and no
// key held, in a fresh working directory.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "input/ui_mode.h"
#include "player/collision.h"
#include "player/player.h"
#include "support/stdout_capture.h"
#include "support/temp_dir.h"
#include "world/block_access.h"
#include "world/ship_list.h"
#include "world/world_fixture.h"

class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorLogInit();
        MakeTestTables();
        ResetOptions();
        ASSERT_TRUE(StartShipList());
        FreshPlayer();
        ClearInputState();
        ResetUiMode();
        ResetPlayerMotion();
        ResetCollisionState();
    }
    void TearDown() override { ClearInputState(); }

    // The start values over a cleared record: InitPlayer keeps some bits.
    static void FreshPlayer() {
        GamePlayer = Player{};
        InitPlayer(GamePlayer);
    }
    Ship& ship() { return WorldShips.Ships[0]; }
    Player& player() { return GamePlayer; }

    void Wall(int x, int y, int z) { ASSERT_EQ(PlaceBlock(ship(), MakeBlock(kCube), x, y, z), 1); }
    void PlaceAt(float x, float y, float z) {
        player().shipPos[0] = x;
        player().shipPos[1] = y;
        player().shipPos[2] = z;
    }
    void SetVelocity(int32_t x, int32_t y, int32_t z) {
        player().velocity[0] = x;
        player().velocity[1] = y;
        player().velocity[2] = z;
    }
    // Standard output of fn, with what it printf'd flushed into it.
    template <typename Fn>
    std::string Printed(Fn fn) {
        StdoutCapture printed;
        fn();
        return printed.Take();
    }

    TempDir dir;
};
