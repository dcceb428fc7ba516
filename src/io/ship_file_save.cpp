#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "core/durable_file.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/locks.h"
#include "core/platform.h"
#include "core/save_notice.h"
#include "io/gzip_stream.h"
#include "io/ship_file.h"
#include "io/ship_file_layout.h"
#include "io/ship_save_copies.h"
#include "io/ship_save_name.h"
#include "world/ship.h"
#include "world/ship_list.h"

std::mutex ShipSaveLock;
std::atomic<bool> PlayerSavesHeld{false};

// A ship's file content and where its gzip members begin.
struct ShipBytes {
    std::vector<uint8_t> bytes;
    std::vector<size_t> breaks;
    ShipClosing closing;
};

// A save that failed before its file was written; answers false.
static bool Unsaved(const std::string& path, const char* reason) {
    NoteSaveFailed(path, reason);
    return false;
}

// The file bytes of a ship; the caller holds WorldLock, so that a placement
// on another thread cannot tear the file.
static bool Snapshot(const Ship& ship, ShipBytes& bytes, const std::string& path) {
    const char* name = ship.Name != nullptr ? ship.Name : "";
    if (std::strlen(name) > kShipNameLimit) {
        LogError("Ship name's too long to save. What did you do.");
        return Unsaved(path, "the ship's name is longer than 64 bytes");
    }
    EncodeShip(ship, name, bytes.bytes, &bytes.breaks, &bytes.closing);
    return true;
}

// Compressing and writing run outside WorldLock, so neither the voxel pass
// nor building waits for the disk. The previous file becomes the backup
// before the new one is written, so the disk needs room for two copies, not three.
static bool WriteSnapshot(const char* path, const ShipBytes& bytes) {
    std::lock_guard<std::mutex> turn(ShipSaveLock);
    if (!KeepPreviousSave(path)) {
        LogWarning((std::string("Could not save ") + path).c_str());
        return Unsaved(path, "something in the way could not be moved aside");
    }
    uint8_t closing[kGzipClosingBytes];
    PutClosing(bytes.closing, closing);
    const char* stage = ReplaceFile(path, [&](int fd) {
        return GzipWriteMembers(fd, bytes.bytes.data(), bytes.bytes.size(), bytes.breaks, &closing);
    });
    if (stage == kDirectoryFlushFailed) {
        LogWarning((std::string("Could not flush the directory of ") + path + " to disk").c_str());
        return true;
    }
    if (stage == nullptr) return true;
    return LogWarning((std::string("Could not save ") + path + " (" + stage + "); the previous file is kept").c_str());
}

static std::string SaveNameOf(const Ship& ship) { return ship.SaveName != nullptr ? ship.SaveName : ""; }

// The ship's bytes under WorldLock, then its file under saves/. find names
// the ship once the lock is held (nullptr: none).
template <typename Find>
static bool SaveToSaves(const Find& find) {
    if (PlayerSavesHeld) {
        LogInfo("Not saved into saves/: the ships of a joined server stay on the server");
        return false;
    }
    ShipBytes bytes;
    std::string path;
    {
        std::lock_guard<std::mutex> world(WorldLock);
        const Ship* ship = find();
        if (ship == nullptr) return LogWarning("No ship at the player's ship index to save");
        const std::string saveName = SaveNameOf(*ship);
        if (!PlainSaveName(saveName.c_str())) return false;
        path = ShipSavePath(saveName.c_str());
        if (!Snapshot(*ship, bytes, path)) return false;
    }
    if (!PlatformMakeDirectory(Paths.saves.c_str())) {
        LogWarning("Could not create the saves directory; the ship was not saved");
        return Unsaved(path, "the saves directory could not be created");
    }
    return WriteSnapshot(path.c_str(), bytes);
}

bool SaveShipFile(Ship& ship, const char* path) {
    ShipBytes bytes;
    {
        std::lock_guard<std::mutex> world(WorldLock);
        if (!Snapshot(ship, bytes, path)) return false;
    }
    return WriteSnapshot(path, bytes);
}

bool SaveShip(Ship& ship) {
    return SaveToSaves([&ship]() -> const Ship* { return &ship; });
}

// The list may grow (and move) on another thread until WorldLock is held.
bool SaveListedShip(uint16_t index) {
    return SaveToSaves(
        [index]() -> const Ship* { return index < WorldShips.Count ? &WorldShips.Ships[index] : nullptr; });
}

void RemoveStaleSaveFiles() { RemoveTemporaryFiles(Paths.saves.c_str(), kTemporarySuffix); }
