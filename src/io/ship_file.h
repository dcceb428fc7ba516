// Ship files: saves/<SaveName>.sts, a gzip stream of the layout in
// ship_file_layout.h. Saving never destroys the last good file; loading
// never lets file content reach past a buffer or a table, nor past the
// memory budget of a ship's tree.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

struct Ship;

// What a load found; the inspection tool prints it.
struct ShipLoadReport {
    int version;         // the file's version byte
    int groups;          // chunk groups read whole and placed
    int skipped;         // groups and records left out for bad indices
    bool damaged;        // anything was cut short, skipped or unreadable
    int64_t blocks;      // block records placed
    int64_t outOfRange;  // of them, with a material, component or facing past the tables
    bool cut = false;    // it lost its end, or its end disagrees with content that read whole
    bool suspect = false;  // blocks of a member that failed its checksum were loaded
    int64_t mended = 0;    // blocks taken from the backup in place of such a member's
};

// Two saves of one ship would share its temporary file; saves take turns.
extern std::mutex ShipSaveLock;
// While set (a joined game, whose ships are the server's), SaveShip and
// SaveListedShip write nothing into saves/ and answer false with a line.
extern std::atomic<bool> PlayerSavesHeld;

// The most memory a loaded ship's block tree may take, in bytes: by default
// 2 GiB, or half the machine's memory when that is less. A file whose tree
// would need more is refused before anything is allocated.
uint64_t ShipTreeBudget();
// Sets the budget; 0 restores the default.
void SetShipTreeBudget(uint64_t bytes);

// Reads the tree under WorldLock into memory, then compresses and writes it
// outside the lock, replacing path only once the new file is on disk. The
// file it replaces becomes path + ".bak" when it reads back whole; a damaged
// one is moved to path + ".damaged" and the backup kept. False, with the old
// file untouched, when the name is over 64 bytes (an error line) or the
// write fails (a warning). The caller must not hold WorldLock.
bool SaveShipFile(Ship& ship, const char* path);
// Saves to "saves/<SaveName>.sts", creating saves/ when missing.
bool SaveShip(Ship& ship);
// The same for the ship at index of the ship list, looked up under
// WorldLock, so that the list may grow on another thread meanwhile.
bool SaveListedShip(uint16_t index);

// Loads the file's blocks into an initialised, empty ship with a root and
// rebuilds what the file leaves out (coordinates, lights, visibility,
// summary). False when the file is missing (no line), is no regular file or
// no ship file, or its tree would pass the budget (a line each). Damage (a
// stream cut short or broken, a bad checksum, bad indices, a long name) is
// warned about and the rest loads. For ships no other thread walks yet.
bool LoadShipFile(Ship& ship, const char* path, ShipLoadReport* report = nullptr);
// The same for a file whose backup, a whole file, mends it: the groups of a
// member that failed its checksum or broke off are left out, and the
// backup's groups of that stretch of tree order are loaded instead, so no
// unverified block enters the ship.
bool LoadMendedShipFile(Ship& ship, const char* path, const char* backup, ShipLoadReport* report = nullptr);
// Loads "saves/<saveName>.sts". When it is damaged or missing, its backup
// "saves/<saveName>.sts.bak" is tried too and whichever holds more blocks is
// loaded, with a line saying which; a damaged file is first copied to
// "saves/<saveName>.sts.damaged".
bool LoadShip(Ship& ship, const char* saveName, ShipLoadReport* report = nullptr);

// Start-up: removes the temporary files of saves that were cut off.
void RemoveStaleSaveFiles();
