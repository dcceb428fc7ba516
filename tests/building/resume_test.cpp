// The resume file: what a save point writes reads back, and a damaged file
// is refused whole, with a warning, so the game starts as without one.
#include "building/resume.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/component.h"
#include "player/player.h"
#include "support/log_capture.h"
#include "support/real_content.h"
#include "support/temp_dir.h"
#include "world/block.h"

namespace {

class ResumeFile : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        ErrorLogInit();
        dir.WriteFile("saves/.keep", "");
    }
    TempDir dir;
};

TEST_F(ResumeFile, WhatASavePointWritesReadsBackIntoTheBlockAndTheView) {
    Player player{};
    InitPlayer(player);
    player.buildBlock.Material = 2;
    player.buildBlock.Component = ComponentRowOf(644);
    SetBlockFacing(player.buildBlock, 3);
    SetBlockRotation(player.buildBlock, 1);
    player.shipPos[0] = 5001.5f, player.shipPos[1] = 5003.25f, player.shipPos[2] = 4990.0f;
    SetViewAngles(player, -20.0f, 135.0f);
    ASSERT_TRUE(WriteResumePoint(ResumePointOf(player, "Hull")));

    ResumePoint read;
    ASSERT_TRUE(ReadResumePoint(read));
    EXPECT_EQ(read.ship, "Hull");
    EXPECT_FLOAT_EQ(read.place[1], 5003.25f);
    Player fresh{};
    InitPlayer(fresh);
    ApplyResumeBlockAndView(read, fresh);
    EXPECT_EQ(fresh.buildBlock.Material, 2);
    EXPECT_EQ(fresh.buildBlock.Component, ComponentRowOf(644));
    EXPECT_EQ(BlockFacing(fresh.buildBlock), 3);
    EXPECT_EQ(BlockRotation(fresh.buildBlock), 1);
    EXPECT_FLOAT_EQ(fresh.yaw, 135.0f);
    EXPECT_NEAR(fresh.sinPitch, player.sinPitch, 1e-6f);
}

TEST_F(ResumeFile, ADamagedFileIsRefusedWholeAndNoFileQuietly) {
    ResumePoint point;
    EXPECT_FALSE(ReadResumePoint(point));
    EXPECT_FALSE(ErrorLogContains("resume"));
    const char* cases[] = {
        "",
        "Ship ../outside\nBlock 1 2 0 0\nPlace 5000 5000 5000\nView 0 0\n",
        "Ship Hull\nBlock 1 2 0 0\nPlace 5000 5000\nView 0 0\n",
        "Ship Hull\nBlock 1 2 0 0\nPlace 5000 99999 5000\nView 0 0\n",
        "Ship Hull\nBlock 1 31999 0 0\nPlace 5000 5000 5000\nView 0 0\n",
        "Ship Hull\nBlock 9999 2 0 0\nPlace 5000 5000 5000\nView 0 0\n",
        "Ship Hull\nBlock 1 2 9 0\nPlace 5000 5000 5000\nView 0 0\n",
        "Ship Hull\nBlock 1 2 0 0\nPlace 5000 5000 5000\nView 400 0\n",
        "Ship Hull\nBlock 1 2 0 0\nPlace nan 5000 5000\nView 0 0\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        ErrorLogInit();
        dir.WriteFile("saves/resume.txt", text);
        point.ship = "kept";
        EXPECT_FALSE(ReadResumePoint(point));
        EXPECT_EQ(point.ship, "kept");
        EXPECT_TRUE(ErrorLogContains("WARN: The resume file is damaged; starting as without one \n"));
    }
}

}  // namespace
