#include "building/ship_yard.h"

#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "building/tool_fixture.h"
#include "core/helpers.h"
#include "core/locks.h"
#include "io/ship_file.h"
#include "player/player.h"

namespace fs = std::filesystem;

namespace {

class ShipYard : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        InitPlayer(GamePlayer);
        GamePlayer.shipIndex = 0;
        GamePlayer.shipPos[0] = 5000.5f, GamePlayer.shipPos[1] = 5000.5f, GamePlayer.shipPos[2] = 5010.5f;
        // The current ship, "Default", with two cubes.
        ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5000, 5000, 5000}), 1);
        ASSERT_EQ(PlaceStep(Template(2, 1), Cell{5001, 5000, 5000}), 1);
    }
    // A ship of n cubes saved under name (twice, so it has a backup).
    static void SaveShipOf(const char* name, int n) {
        Ship ship;
        InitShip(ship);
        ASSERT_TRUE(CreateRoot(ship));
        for (int i = 0; i < n; ++i) ASSERT_EQ(PlaceBlock(ship, Template(2, 1), 5000 + i, 5000, 5000), 1);
        delete[] ship.SaveName;
        ship.SaveName = CopyString(name);
        ASSERT_TRUE(SaveShip(ship));
        ASSERT_TRUE(SaveShip(ship));
        FreeShip(ship);
    }
    static int CurrentBlocks() { return static_cast<int>(SnapshotShip(WorldShips.Ships[0]).size()); }
};

TEST_F(ShipYard, ListsEachShipWithItsBlocksMassAndSaveTime) {
    SaveShipOf("Alpha", 3);
    SaveShipOf("Beta", 5);
    dir.WriteFile("saves/notes.txt", "not a ship");
    dir.WriteFile("saves/Broken.sts", "not gzip");
    const std::vector<ShipFileInfo> ships = ListShips();
    ASSERT_EQ(ships.size(), 2u);
    EXPECT_EQ(ships[0].name, "Alpha");
    EXPECT_EQ(ships[0].blocks, 3);
    EXPECT_EQ(ships[1].blocks, 5);
    EXPECT_NEAR(ships[1].mass, 5.0 / 3.0 * ships[0].mass, 1e-9);
    EXPECT_GT(ships[0].mass, 0.0);
    EXPECT_LE(std::abs(ships[0].savedAt - static_cast<int64_t>(std::time(nullptr))), 60);
}

TEST_F(ShipYard, OpeningAShipSavesTheCurrentOneAndPutsTheOtherInItsPlace) {
    SaveShipOf("Alpha", 3);
    ASSERT_TRUE(OpenShip("Alpha"));
    EXPECT_EQ(CurrentShipName(), "Alpha");
    EXPECT_EQ(CurrentBlocks(), 3);
    EXPECT_EQ(UndoStepCount(), 0u);  // the history was the other ship's
    ShipFileInfo info;
    ASSERT_TRUE(ReadShipFileInfo("saves/Default.sts", info));
    EXPECT_EQ(info.blocks, 2);
    ASSERT_TRUE(OpenShip("Default"));
    EXPECT_EQ(CurrentBlocks(), 2);
    EXPECT_FALSE(OpenShip("Missing"));
    EXPECT_FALSE(OpenShip("../Default"));
    EXPECT_EQ(CurrentShipName(), "Default");
}

// Whichever way the player looked, the opened ship is in front: the aim's
// view runs through its centre.
TEST_F(ShipYard, AnOpenedShipIsWhereThePlayerLooks) {
    SaveShipOf("Alpha", 3);
    SetViewAngles(GamePlayer, 30.0f, 120.0f);  // away from every ship
    ASSERT_TRUE(OpenShip("Alpha"));
    const Player& p = GamePlayer;
    const float view[3] = {-p.cosPitch * p.sinYaw, p.sinPitch, -p.cosPitch * p.cosYaw};
    const float centre[3] = {5001.5f, 5000.5f, 5000.5f};  // the three cubes' middle one
    float along = 0, squared = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = centre[axis] - p.shipPos[axis];
        along += d * view[axis];
        squared += d * d;
    }
    EXPECT_GT(along, 0.0f);
    EXPECT_NEAR(along * along, squared, 0.01f * squared);  // straight ahead
}

TEST_F(ShipYard, ANewShipHoldsOneBlockAndIsSavedAtOnce) {
    ASSERT_TRUE(CreateShip(FreeShipName("Ship")));
    EXPECT_EQ(CurrentShipName(), "Ship");
    EXPECT_EQ(CurrentBlocks(), 1);
    EXPECT_TRUE(fs::exists("saves/Ship.sts"));
    EXPECT_TRUE(fs::exists("saves/Default.sts"));
    EXPECT_EQ(FreeShipName("Ship"), "Ship 2");
    EXPECT_FALSE(CreateShip("Ship"));
}

TEST_F(ShipYard, ARenameMovesTheShipWithItsBackup) {
    SaveShipOf("Alpha", 3);
    ASSERT_TRUE(fs::exists("saves/Alpha.sts.bak"));
    ASSERT_TRUE(RenameShip("Alpha", "Gamma"));
    EXPECT_FALSE(fs::exists("saves/Alpha.sts"));
    EXPECT_FALSE(fs::exists("saves/Alpha.sts.bak"));
    EXPECT_TRUE(fs::exists("saves/Gamma.sts"));
    EXPECT_TRUE(fs::exists("saves/Gamma.sts.bak"));
    ASSERT_TRUE(SaveListedShip(0));
    EXPECT_FALSE(RenameShip("Gamma", "Default"));  // taken
    // The current ship keeps its place under its new name.
    ASSERT_TRUE(RenameShip("Default", "Home"));
    EXPECT_EQ(CurrentShipName(), "Home");
    ASSERT_TRUE(SaveListedShip(0));
    EXPECT_TRUE(fs::exists("saves/Home.sts"));
    EXPECT_FALSE(fs::exists("saves/Default.sts"));
}

TEST_F(ShipYard, ADuplicateIsACopyUnderANewName) {
    SaveShipOf("Alpha", 3);
    ASSERT_TRUE(DuplicateShip("Alpha", FreeShipName("Alpha copy")));
    ShipFileInfo info;
    ASSERT_TRUE(ReadShipFileInfo("saves/Alpha copy.sts", info));
    EXPECT_EQ(info.blocks, 3);
    ASSERT_TRUE(DuplicateShip("Default", "Default copy"));  // the current ship, saved first
    ASSERT_TRUE(ReadShipFileInfo("saves/Default copy.sts", info));
    EXPECT_EQ(info.blocks, 2);
}

TEST_F(ShipYard, ADeletedShipIsMovedAsideWhereItCanBeFoundAndLoadedAgain) {
    SaveShipOf("Alpha", 3);
    const std::string aside = DeleteShip("Alpha");
    EXPECT_EQ(aside, "saves/deleted/Alpha.sts");
    EXPECT_FALSE(fs::exists("saves/Alpha.sts"));
    EXPECT_TRUE(fs::exists("saves/deleted/Alpha.sts.bak"));
    EXPECT_EQ(ListShips().size(), 0u);
    Ship found;
    InitShip(found);
    ASSERT_TRUE(CreateRoot(found));
    ASSERT_TRUE(LoadShipFile(found, aside.c_str()));
    EXPECT_EQ(found.Summary->BlockCount, 3);
    FreeShip(found);
    // A second ship of the name deleted later does not replace the first.
    SaveShipOf("Alpha", 1);
    const std::string second = DeleteShip("Alpha");
    EXPECT_NE(second, aside);
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_TRUE(fs::exists(second));
    // The current ship cannot be deleted.
    ASSERT_TRUE(SaveListedShip(0));
    EXPECT_EQ(DeleteShip("Default"), "");
    EXPECT_TRUE(fs::exists("saves/Default.sts"));
}

}  // namespace
