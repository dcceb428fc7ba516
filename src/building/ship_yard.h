// The player's ships: every ship file in the saves folder is one ship,
// named by its file. One of them is open at a time as the player's current
// ship; the others wait on disk. Creating, opening, renaming, duplicating
// and deleting work on the files (a deleted ship is moved aside into
// "deleted/" under the saves folder, never erased) and every ship is saved
// the durable way the current ship always is. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A saved ship as the list shows it, read from its file without building it.
struct ShipFileInfo {
    std::string name;  // the file name without ".sts"
    int blocks;
    double mass;      // as the ship's summary counts it
    int64_t savedAt;  // seconds since the epoch of the file's last write
};

constexpr const char* kDeletedFolder = "deleted";

// The ships of the saves folder, sorted by name.
std::vector<ShipFileInfo> ListShips();
// Reads what the list shows of one ship file; false when it is no ship file.
bool ReadShipFileInfo(const std::string& path, ShipFileInfo& info);

// The current ship's name. Waits for MotionLock and then WorldLock, so the
// caller holds neither.
std::string CurrentShipName();
// The name of the ship at an index of the ship list, for the HUD (the index
// from its copy of the player). It only tries WorldLock, so a frame never
// waits: while another thread holds it, the name read last comes back.
std::string ShipNameForHud(uint16_t shipIndex);

// Each answers true when done; otherwise a warning says why and nothing
// changed. The current ship is saved before another is opened or made.
// A new ship holds one block in front of the player and becomes current.
bool CreateShip(const std::string& name);
bool OpenShip(const std::string& name);
// Renames a ship's file and its backup; the current ship keeps its place.
bool RenameShip(const std::string& from, const std::string& to);
// Saves a copy of a ship under a new name.
bool DuplicateShip(const std::string& from, const std::string& to);
// Moves a ship (not the current one) and its backup aside into
// deleted/ of the saves folder; answers the path it went to, empty on
// failure.
std::string DeleteShip(const std::string& name);

// A name no ship has yet: base, or base and a number.
std::string FreeShipName(const std::string& base);
