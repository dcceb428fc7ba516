#include "io/ship_save_copies.h"

#include <cstdio>

#include "core/durable_file.h"
#include "core/error_log.h"
#include "core/helpers.h"
#include "io/ship_file.h"
#include "io/ship_file_read.h"
#include "io/ship_save_name.h"
#include "world/ship.h"

namespace {

bool ReadsBackWhole(const ShipFileScan& scan) {
    return scan.opened && scan.gzip && !scan.overBudget && !scan.Damaged();
}

// The backup is replaced in one step, so that some backup exists throughout.
void LinkBackup(const std::string& path) {
    const std::string backup = path + kBackupSuffix;
    const std::string link = backup + kTemporarySuffix;
    PlatformRemoveFile(link.c_str());
    const bool linked =
        PlatformLinkFile(path.c_str(), link.c_str()) && PlatformRenameFile(link.c_str(), backup.c_str());
    PlatformRemoveFile(link.c_str());
    // Without hard links the old file moves over; until the new one is in
    // place the loader finds the backup.
    if (!linked && !PlatformRenameFile(path.c_str(), backup.c_str())) {
        LogWarning(("Could not keep the previous file as " + backup).c_str());
    }
}

bool MoveAside(const std::string& path, const char* suffix, const char* what) {
    const std::string aside = path + suffix;
    if (PlatformRenameFile(path.c_str(), aside.c_str())) {
        LogWarning((path + " " + what + "; moved to " + aside).c_str());
        return true;
    }
    return LogWarning((path + " " + what + " and could not be moved to " + aside).c_str());
}

}  // namespace

bool KeepPreviousSave(const std::string& path) {
    switch (PlatformFileKind(path.c_str())) {
        case FileKind::Missing: return true;
        case FileKind::Directory: return MoveAside(path, kAsideSuffix, "is a directory, in the way of the save");
        case FileKind::Other: return true;  // a link or a device node: the rename replaces the name, not what it names
        case FileKind::Regular: break;
    }
    if (ReadsBackWhole(ScanShipFile(path.c_str()))) {
        LinkBackup(path);
        return true;
    }
    // The backup stays as it is; the damaged file keeps no room it would need.
    MoveAside(path, kDamagedSuffix, "did not read back whole");
    return true;
}

namespace {

// Copied, not moved: should the game stop before its next save, the next
// start finds the file again and chooses again.
void CopyDamaged(const std::string& path) {
    const std::string aside = path + kDamagedSuffix;
    if (PlatformCopyFile(path.c_str(), aside.c_str())) {
        LogInfoText("Damaged ship file copied to", aside.c_str());
    } else {
        LogWarning(("Could not copy the damaged ship file to " + aside).c_str());
    }
}

// Which of the file and its backup to load: the one that holds more blocks,
// the file itself on a tie; nullptr when neither can be loaded.
const std::string* ChooseCopy(const std::string& path, const ShipFileScan& file, const std::string& backup,
                              const ShipFileScan& spare) {
    const bool fileGood = file.Playable();
    const bool spareGood = spare.Playable();
    if (fileGood && (!spareGood || file.records >= spare.records)) return &path;
    return spareGood ? &backup : nullptr;
}

void SayWhichCopy(const std::string& path, const ShipFileScan& file, const std::string& chosen,
                  const ShipFileScan& spare) {
    const std::string counts = " (" + std::to_string(file.records) + " blocks readable there, " +
                               std::to_string(spare.records) + " in the backup)";
    if (file.kind == FileKind::Missing) {
        LogInfoText("Ship file missing; loading its backup", chosen.c_str());
    } else if (chosen == path) {
        LogInfoText(("Ship file damaged" + counts + "; loading").c_str(), chosen.c_str());
    } else {
        LogInfoText(("Ship file " + path + " damaged or unreadable" + counts + "; loading").c_str(), chosen.c_str());
    }
}

}  // namespace

bool LoadShip(Ship& ship, const char* saveName, ShipLoadReport* report) {
    if (!PlainSaveName(saveName)) return false;
    // saveName may be the ship's own SaveName, which the load replaces.
    const std::string name = saveName;
    const std::string path = ShipSavePath(saveName);
    std::printf("Loading ship: %s \n", path.c_str());
    std::fflush(stdout);
    const ShipFileScan file = ScanShipFile(path.c_str());
    if (file.Playable() && !file.Damaged()) {
        return LoadShipFile(ship, path.c_str(), report);
    }
    if (file.kind == FileKind::Regular && file.opened) CopyDamaged(path);
    const std::string backup = path + kBackupSuffix;
    const ShipFileScan spare = ScanShipFile(backup.c_str());
    const std::string* chosen = ChooseCopy(path, file, backup, spare);
    if (chosen == nullptr) {
        if (report != nullptr) *report = ShipLoadReport{file.version, 0, file.skipped, true, 0, 0};
        return ReportUnloadable(path.c_str(), file);
    }
    SayWhichCopy(path, file, *chosen, spare);
    const bool loaded = LoadShipFile(ship, chosen->c_str(), report);
    if (loaded) {
        delete[] ship.SaveName;
        ship.SaveName = CopyString(name.c_str());
    }
    return loaded;
}
