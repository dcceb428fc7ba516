#include "player/aim.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "player/collision.h"
#include "player/player.h"
#include "world/block_access.h"
#include "world/world_fixture.h"

namespace {

class AimTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InitPlayer(player);
        // With both angles 0 the view runs along -z, so a wall ahead has a smaller z than the eye.
        LookAlong(0.0f, 0.0f);
    }
    void LookAlong(float yawDegrees, float pitchDegrees) {
        float yaw = yawDegrees * 3.14159265f / 180.0f, pitch = pitchDegrees * 3.14159265f / 180.0f;
        player.sinYaw = std::sin(yaw);
        player.cosYaw = std::cos(yaw);
        player.sinPitch = std::sin(pitch);
        player.cosPitch = std::cos(pitch);
    }
    void StandAt(float x, float y, float z) {
        player.shipPos[0] = x;
        player.shipPos[1] = y;
        player.shipPos[2] = z;
    }
    // An 11 by 11 sheet, one block thick, centred on the line of sight of an eye at x and y
    // 5000.5.
    void BuildWall(int z) {
        for (int x = 4995; x <= 5005; ++x)
            for (int y = 4995; y <= 5005; ++y) ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), x, y, z), 1);
    }
    // Passes a copy of the player as it was before the update, so values read from the copy do not
    // change while the player is written. Answers 1 for a hit and 0 for none.
    int Aim() {
        Player snapshot = player;
        return UpdateAim(player, snapshot, ship);
    }

    // Cleared first, because InitPlayer keeps some bits of the record it is given.
    Player player{};
};

void ExpectCell(const uint16_t cell[3], int x, int y, int z) {
    EXPECT_EQ(cell[0], x);
    EXPECT_EQ(cell[1], y);
    EXPECT_EQ(cell[2], z);
}

}  // namespace

// The marker lies in the cell before the wall and frames its -z side: the
// wall's near face, seen from outside. From further off that cell is the
// place cell; right before the wall it is the player's own, or a block
// there would reach into the player's body, and nothing may be placed: the
// frame is not shown, which tells the player so.
TEST_F(AimTest, AWallStraightAheadShowsItsFaceAndThePlaceBeforeIt) {
    BuildWall(5000);
    for (const float z : {5005.5f, 5002.3f, 5001.5f, 5002.1f}) {
        SCOPED_TRACE(z);
        StandAt(5000.5f, 5000.5f, z);
        player.aimFlags[1] &= static_cast<uint8_t>(~MenuOpenBit);  // in play, the preview shows
        ASSERT_EQ(Aim(), 1);
        ExpectCell(player.hitCell, 5000, 5000, 5000);
        const bool room = z > 5002.0f + BodyMargin;
        if (room) {
            ExpectCell(player.placeCell, 5000, 5000, 5001);
        } else {
            ExpectCell(player.placeCell, 0, 0, 0);
        }
        ExpectCell(player.aimCell, 5000, 5000, 5001);
        EXPECT_EQ(BlockFacing(player.aimMarker), 1);
        EXPECT_EQ(player.aimMarker.Component, 3);
        EXPECT_EQ(player.aimedBlock.Component, kCube);
        EXPECT_EQ(player.aimFlags[1] & AimInvalidBit, 0);
        EXPECT_EQ((player.aimFlags[0] & PreviewSuppressedBit) == 0, room);
    }
}

TEST_F(AimTest, LookingSidewaysAndDownFindsTheOtherFaces) {
    struct Case {
        float yaw, pitch;
        int wallAxis;  // the blocks lie on this axis at 5000
        // The marker's expected facing: 4 for the wall across x and 2 for the one across y,
        // against 1 for a wall across z.
        uint16_t facing;
        int place[3];
    };
    // yaw 90 looks along -x; pitch -90 looks down (-y).
    const Case cases[] = {{90.0f, 0.0f, 0, 4, {5001, 5000, 5000}}, {0.0f, -90.0f, 1, 2, {5000, 5001, 5000}}};
    for (const Case& c : cases) {
        // Starts each case with an empty ship, so the wall of the case before cannot be hit.
        FreeShip(ship);
        InitShip(ship);
        ASSERT_TRUE(CreateRoot(ship));
        for (int a = 4995; a <= 5005; ++a)
            for (int b = 4995; b <= 5005; ++b) {
                const int across[2] = {a, b};
                int cell[3], k = 0;
                // k advances only on the two axes that are not the wall's: for wallAxis 1 the cell
                // is (a, 5000, b).
                for (int axis = 0; axis < 3; ++axis) cell[axis] = axis == c.wallAxis ? 5000 : across[k++];
                ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), cell[0], cell[1], cell[2]), 1);
            }
        float eye[3] = {5000.5f, 5000.5f, 5000.5f};
        eye[c.wallAxis] += 5.0f;
        StandAt(eye[0], eye[1], eye[2]);
        LookAlong(c.yaw, c.pitch);
        ASSERT_EQ(Aim(), 1);
        EXPECT_EQ(BlockFacing(player.aimMarker), c.facing);
        ExpectCell(player.placeCell, c.place[0], c.place[1], c.place[2]);
    }
}

// The wall's face is 4.5 blocks from the eye: the aim reaches it only with
// a reach of 5 or more, and a hit keeps the reach as the wheel set it.
TEST_F(AimTest, TheReachLimitsHowFarTheAimLooks) {
    BuildWall(5000);
    StandAt(5000.5f, 5000.5f, 5005.5f);
    // The last 4 follows two hits, to show that a hit leaves nothing behind that lets a short
    // reach succeed.
    const struct {
        float reach;
        int answer;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {10, 1}, {4, 0}};
    player.aimFlags[1] &= static_cast<uint8_t>(~MenuOpenBit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        // Puts the aim state back to 1, so no case depends on the state the one before it left.
        player.aimFlags[0] = static_cast<uint8_t>((player.aimFlags[0] & ~AimStateMask) | 1);
        player.reach = c.reach;
        EXPECT_EQ(Aim(), c.answer);
        EXPECT_EQ(player.reach, c.reach);
        EXPECT_EQ((player.aimFlags[1] & AimInvalidBit) != 0, c.answer == 0);
        EXPECT_EQ((player.aimFlags[0] & PreviewSuppressedBit) != 0, c.answer == 0);
    }
}

TEST_F(AimTest, NothingAheadMarksTheAimInvalid) {
    // The near face is at z 4001, 1004.5 blocks ahead: the ship has blocks in the line of sight,
    // but far out of reach.
    BuildWall(4000);
    StandAt(5000.5f, 5000.5f, 5005.5f);
    EXPECT_EQ(Aim(), 0);
    EXPECT_EQ(player.aimMarker.Component, 1);
    EXPECT_NE(player.aimFlags[1] & AimInvalidBit, 0);
    EXPECT_EQ(player.aimFlags[1] & 0x10, 0);
    EXPECT_EQ(player.aimFlags[0] & AimStateMask, 1);
    EXPECT_NE(player.aimFlags[0] & PreviewSuppressedBit, 0);
}

TEST_F(AimTest, InsideABlockAimsAtItsOwnCell) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 5000, 5000, 5000), 1);
    StandAt(5000.5f, 5000.5f, 5000.5f);
    ASSERT_EQ(Aim(), 1);
    ExpectCell(player.aimCell, 5000, 5000, 5000);
    ExpectCell(player.placeCell, 0, 0, 0);
    EXPECT_EQ(player.aimMarker.Component, 4);
    // Its voxels would fight with the block's own: not drawn.
    EXPECT_NE(player.aimFlags[0] & PreviewSuppressedBit, 0);
}

TEST_F(AimTest, SuppressedAimWritesOnlyTheFlag) {
    BuildWall(5000);
    StandAt(5000.5f, 5000.5f, 5005.5f);
    // The wall is within reach, as in the first test, so the answer 0 comes from this bit alone.
    player.aimFlags[1] |= 0x20;
    // Copied after the bit is set, so the last check shows that the update itself leaves
    // aimFlags[1] alone, without even marking the aim invalid.
    Player before = player;
    EXPECT_EQ(Aim(), 0);
    EXPECT_NE(player.aimFlags[0] & PreviewSuppressedBit, 0);
    EXPECT_EQ(std::memcmp(player.hitCell, before.hitCell, sizeof(player.hitCell)), 0);
    EXPECT_EQ(std::memcmp(player.placeCell, before.placeCell, sizeof(player.placeCell)), 0);
    EXPECT_EQ(player.aimMarker.Component, before.aimMarker.Component);
    EXPECT_EQ(player.aimFlags[1], before.aimFlags[1]);
}
