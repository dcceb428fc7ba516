// Ship files: saves/<SaveName>.sts, a gzip stream of the layout in
// ship_file_layout.h. Saving never destroys the last good file; loading
// never lets file content reach past a buffer or a table.
#pragma once

#include <cstdint>
#include <mutex>

struct Ship;

// What a load found; the inspection tool prints it.
struct ShipLoadReport {
    int version;   // the file's version byte
    int groups;    // chunk groups read whole and placed
    int skipped;   // groups and records left out for bad indices
    bool damaged;  // anything was cut short, skipped or unreadable
};

// Two saves of one ship would share its temporary file; saves take turns.
extern std::mutex ShipSaveLock;

// Reads the tree under WorldLock into memory, then compresses and writes it
// outside the lock, replacing path only once the new file is on disk. False,
// with the old file untouched, when the name is over 64 bytes (an error
// line) or the write fails (a warning). The caller must not hold WorldLock.
bool SaveShipFile(Ship& ship, const char* path);
// Saves to "saves/<SaveName>.sts", creating saves/ when missing.
bool SaveShip(Ship& ship);
// The same for the ship at index of the ship list, looked up under
// WorldLock, so that the list may grow on another thread meanwhile.
bool SaveListedShip(uint16_t index);

// Loads the file's blocks into an initialised, empty ship with a root and
// rebuilds what the file leaves out (coordinates, lights, visibility,
// summary). False when the file cannot be opened (no line) or is not a ship
// file (a warning). Damage (a stream cut short, bad indices, a long name) is
// warned about and the rest loads. For ships no other thread walks yet.
bool LoadShipFile(Ship& ship, const char* path, ShipLoadReport* report = nullptr);
// Loads "saves/<saveName>.sts"; a damaged file is first copied to
// "saves/<saveName>.sts.damaged" so that the next save cannot destroy what
// is left of it.
bool LoadShip(Ship& ship, const char* saveName);

// Start-up: removes the temporary files of saves that were cut off.
void RemoveStaleSaveFiles();
