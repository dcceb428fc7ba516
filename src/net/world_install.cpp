#include "net/world_install.h"

#include <mutex>

#include "building/edit_history.h"
#include "building/ship_yard.h"
#include "building/use_block.h"
#include "core/error_log.h"
#include "core/helpers.h"
#include "core/locks.h"
#include "io/ship_file.h"
#include "io/ship_save_name.h"
#include "player/player.h"
#include "player/ship_switch.h"
#include "world/ship.h"
#include "world/ship_list.h"
#include "world/ship_summary.h"
#include "world/world_changes.h"

namespace {

// Moves a ship record into a list slot, freeing what the slot held.
void Take(Ship& slot, Ship& ship) {
    FreeShip(slot);
    slot = ship;
    ship = Ship{};
}

// The player on ship 0, which is brought in front of the player as a
// loaded ship is at start.
void PlacePlayer() {
    Ship& ship = WorldShips.Ships[0];
    SummariseShip(ship);
    std::lock_guard<std::mutex> motion(MotionLock);
    GamePlayer.shipIndex = 0;
    BringShipInReach(ship, GamePlayer.solarPos);
    for (int axis = 0; axis < 3; ++axis)
        GamePlayer.shipPos[axis] = static_cast<float>((GamePlayer.solarPos[axis] - ship.SolarLoc[axis]) * 0.0001);
}

// The list becomes these ships; the edit history of the ships that went is
// forgotten.
void ReplaceShips(std::vector<Ship>& ships) {
    {
        std::lock_guard<std::mutex> world(WorldLock);
        StartShipList();
        for (size_t i = 0; i < ships.size(); ++i) {
            if (i > 0) AddShip();
            Take(WorldShips.Ships[i], ships[i]);
        }
        NoteWorldChange();
    }
    ClearEditHistory();
    StopDoors();
}

void ReplaceList(std::vector<Ship>& ships) {
    ReplaceShips(ships);
    PlacePlayer();
}

Ship LoadOwn(const std::string& save) {
    Ship ship{};
    InitShip(ship);
    delete[] ship.SaveName;
    ship.SaveName = CopyString(save.c_str());
    if (!CreateRoot(ship)) return ship;
    if (!LoadShip(ship, save.c_str())) LogInfoText("Could not load the player's ship", save.c_str());
    return ship;
}

}  // namespace

std::vector<std::string> SaveOwnShips() {
    uint16_t count;
    {
        std::lock_guard<std::mutex> world(WorldLock);
        count = WorldShips.Count;
    }
    for (uint16_t i = 0; i < count; ++i) SaveListedShip(i);
    std::lock_guard<std::mutex> world(WorldLock);
    std::vector<std::string> saves;
    for (uint16_t i = 0; i < WorldShips.Count; ++i)
        if (WorldShips.Ships[i].SaveName != nullptr) saves.push_back(WorldShips.Ships[i].SaveName);
    return saves;
}

void InstallWorld(std::vector<Ship>& ships) {
    PlayerSavesHeld = true;
    ReplaceList(ships);
}

void ReinstallWorld(std::vector<Ship>& ships) {
    {
        std::lock_guard<std::mutex> world(WorldLock);
        for (size_t i = 0; i < ships.size() && i < WorldShips.Count; ++i)
            for (int axis = 0; axis < 3; ++axis) ships[i].SolarLoc[axis] = WorldShips.Ships[i].SolarLoc[axis];
    }
    const size_t count = ships.size();
    ReplaceShips(ships);
    bool stays;
    {
        std::lock_guard<std::mutex> motion(MotionLock);
        stays = GamePlayer.shipIndex < count;
    }
    if (!stays) PlacePlayer();
}

bool InstallShip(uint16_t index, Ship& ship) {
    std::lock_guard<std::mutex> world(WorldLock);
    if (index > WorldShips.Count || (index == WorldShips.Count && AddShip() < 0)) return false;
    Take(WorldShips.Ships[index], ship);
    NoteWorldChange();
    return true;
}

void RestoreOwnShips(const std::vector<std::string>& saves) {
    std::vector<Ship> ships;
    for (const std::string& save : saves) ships.push_back(LoadOwn(save));
    if (ships.empty()) ships.push_back(LoadOwn("Default"));
    PlayerSavesHeld = false;
    ReplaceList(ships);
}

std::string SaveDownloadedShip(uint16_t index) {
    Ship* ship;
    std::string base;
    {
        std::lock_guard<std::mutex> world(WorldLock);
        if (index >= WorldShips.Count) return {};
        ship = &WorldShips.Ships[index];
        base = ship->Name != nullptr && PlainSaveName(ship->Name) ? ship->Name : "Downloaded ship";
    }
    const std::string name = FreeShipName(base);
    if (!SaveShipFile(*ship, ShipSavePath(name.c_str()).c_str())) return {};
    LogInfoText("Downloaded a server ship as", name.c_str());
    return name;
}
