#include <cstring>
#include <string>
#include <vector>

#include "core/durable_file.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/locks.h"
#include "core/platform.h"
#include "io/gzip_stream.h"
#include "io/ship_file.h"
#include "io/ship_file_layout.h"
#include "io/ship_save_copies.h"
#include "io/ship_save_name.h"
#include "world/ship.h"
#include "world/ship_list.h"

std::mutex ShipSaveLock;

// A ship's file content and where its gzip members begin.
struct ShipBytes {
    std::vector<uint8_t> bytes;
    std::vector<size_t> breaks;
};

// The file bytes of a ship; the caller holds WorldLock, so that a placement
// on another thread cannot tear the file.
static bool Snapshot(const Ship& ship, ShipBytes& bytes) {
    const char* name = ship.Name != nullptr ? ship.Name : "";
    if (std::strlen(name) > kShipNameLimit) return LogError("Ship name's too long to save. What did you do.");
    EncodeShip(ship, name, bytes.bytes, &bytes.breaks);
    return true;
}

// Compressing and writing run outside WorldLock, so neither the voxel pass
// nor building waits for the disk. The previous file becomes the backup
// before the new one is written, so the disk needs room for two copies, not three.
static bool WriteSnapshot(const char* path, const ShipBytes& bytes) {
    std::lock_guard<std::mutex> turn(ShipSaveLock);
    if (!KeepPreviousSave(path)) return LogWarning((std::string("Could not save ") + path).c_str());
    const char* stage = ReplaceFile(
        path, [&bytes](int fd) { return GzipWriteMembers(fd, bytes.bytes.data(), bytes.bytes.size(), bytes.breaks); });
    if (stage == kDirectoryFlushFailed) {
        LogWarning((std::string("Could not flush the directory of ") + path + " to disk").c_str());
        return true;
    }
    if (stage == nullptr) return true;
    return LogWarning((std::string("Could not save ") + path + " (" + stage + "); the previous file is kept").c_str());
}

static bool WriteToSaves(const std::string& saveName, const ShipBytes& bytes) {
    if (!PlainSaveName(saveName.c_str())) return false;
    if (!PlatformMakeDirectory(Paths.saves.c_str())) {
        return LogWarning("Could not create the saves directory; the ship was not saved");
    }
    return WriteSnapshot(ShipSavePath(saveName.c_str()).c_str(), bytes);
}

bool SaveShipFile(Ship& ship, const char* path) {
    ShipBytes bytes;
    {
        std::lock_guard<std::mutex> world(WorldLock);
        if (!Snapshot(ship, bytes)) return false;
    }
    return WriteSnapshot(path, bytes);
}

bool SaveShip(Ship& ship) {
    ShipBytes bytes;
    std::string saveName;
    {
        std::lock_guard<std::mutex> world(WorldLock);
        if (!Snapshot(ship, bytes)) return false;
        saveName = ship.SaveName != nullptr ? ship.SaveName : "";
    }
    return WriteToSaves(saveName, bytes);
}

bool SaveListedShip(uint16_t index) {
    ShipBytes bytes;
    std::string saveName;
    {
        std::lock_guard<std::mutex> world(WorldLock);
        if (index >= WorldShips.Count) return LogWarning("No ship at the player's ship index to save");
        const Ship& ship = WorldShips.Ships[index];
        if (!Snapshot(ship, bytes)) return false;
        saveName = ship.SaveName != nullptr ? ship.SaveName : "";
    }
    return WriteToSaves(saveName, bytes);
}

void RemoveStaleSaveFiles() { RemoveTemporaryFiles(Paths.saves.c_str(), kTemporarySuffix); }
