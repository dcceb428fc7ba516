#include "io/ship_save_copies.h"

#include <cstdio>

#include "core/durable_file.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/helpers.h"
#include "core/platform.h"
#include "core/save_notice.h"
#include "io/gzip_stream.h"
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

// Most names tried for a copy set aside before giving up.
constexpr int kAsideNames = 100;

// path + suffix, or the first of path + suffix + ".2", ".3", ... that is free.
std::string FreeName(const std::string& path, const char* suffix) {
    const std::string base = path + suffix;
    std::string name = base;
    for (int n = 2; n <= kAsideNames && PlatformFileKind(name.c_str()) != FileKind::Missing; ++n) {
        name = base + "." + std::to_string(n);
    }
    return name;
}

bool MoveAside(const std::string& path, const std::string& aside, const char* what) {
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
        case FileKind::Directory:
            return MoveAside(path, FreeName(path, kAsideSuffix), "is a directory, in the way of the save");
        case FileKind::Other: return true;  // a link or a device node: the rename replaces the name, not what it names
        case FileKind::Regular: break;
    }
    if (ReadsBackWhole(ScanShipFile(path.c_str()))) {
        LinkBackup(path);
        return true;
    }
    // The backup stays as it is; the damaged file keeps no room it would need.
    MoveAside(path, path + kDamagedSuffix, "did not read back whole");
    return true;
}

namespace {

// A damaged copy is kept for its owner, not to fill the disk: no larger
// ship file can come from a tree within the memory budget.
constexpr uint64_t kDamagedCopyLimit = 256ull << 20;

// Copied, not moved: should the game stop before its next save, the next
// start finds the file again and chooses again.
void CopyDamaged(const std::string& path) {
    const std::string aside = path + kDamagedSuffix;
    switch (PlatformCopyRegularFile(path.c_str(), aside.c_str(), kDamagedCopyLimit)) {
        case CopyResult::Copied: LogInfoText("Damaged ship file copied to", aside.c_str()); break;
        case CopyResult::TooLarge:
            LogWarning(("Damaged ship file " + path + " is larger than 256 MB; no copy was made").c_str());
            break;
        case CopyResult::NotRegular:
            LogWarning(("Ship file " + path + " is a link; no damaged copy was made").c_str());
            break;
        case CopyResult::Failed: LogWarning(("Could not copy the damaged ship file to " + aside).c_str()); break;
    }
}

// The backup's intact cells in the stretches where the file failed: what
// mending the file from it adds.
int64_t CellsInGaps(const std::string& backup, const std::vector<KeyGap>& gaps) {
    int64_t cells = 0;
    ShipFileScan scan;
    GzipReader reader;
    if (gaps.empty() || !reader.Open(backup.c_str(), scan.kind) || !reader.IsGzip()) return 0;
    ReadShipStream(
        reader, scan,
        [&](const GroupHeader& header, const uint8_t* records, bool intact) {
            if (intact && InGaps(gaps, TreeKey(header))) cells += DistinctCells(header, records);
            return true;
        },
        false);
    return cells;
}

// Which of the file and its backup to load: the one with more distinct cells
// that read intact (the file's own, mended from a whole backup); a damaged
// file never wins a tie against a whole one, and of two alike the file
// itself does. nullptr when neither can be loaded.
const std::string* ChooseCopy(const std::string& path, const ShipFileScan& file, const std::string& backup,
                              const ShipFileScan& spare) {
    if (!file.Playable()) return spare.Playable() ? &backup : nullptr;
    if (!spare.Playable()) return &path;
    const int64_t cells = file.intactCells + (ReadsBackWhole(spare) ? CellsInGaps(backup, file.gaps) : 0);
    if (cells != spare.intactCells) return cells > spare.intactCells ? &path : &backup;
    return file.Damaged() && !spare.Damaged() ? &backup : &path;
}

void SayWhichCopy(const std::string& path, const ShipFileScan& file, const std::string& chosen,
                  const ShipFileScan& spare) {
    const std::string counts = " (" + std::to_string(file.intactCells) + " intact blocks there, " +
                               std::to_string(spare.intactCells) + " in the backup)";
    if (file.kind == FileKind::Missing) {
        LogInfoText("Ship file missing; loading its backup", chosen.c_str());
    } else if (chosen == path) {
        LogInfoText(("Ship file damaged" + counts + "; loading").c_str(), chosen.c_str());
    } else {
        LogInfoText(("Ship file " + path + " damaged or unreadable" + counts + "; loading").c_str(), chosen.c_str());
    }
}

bool Inside(const std::string& real, const std::string& dir) {
    return real.size() > dir.size() && real.compare(0, dir.size(), dir) == 0 &&
           (real[dir.size()] == '/' || real[dir.size()] == '\\');
}

// A copy under saves/ that is a link leading elsewhere is not read: saves/
// holds the player's ships and nothing else.
ShipFileScan ScanInSaves(const std::string& path) {
    const std::string real = PlatformRealPath(path.c_str());
    const std::string saves = PlatformRealPath(Paths.saves.c_str());
    if (real.empty() || saves.empty() || Inside(real, saves)) return ScanShipFile(path.c_str());
    LogWarning(("Ship file " + path + " leads out of " + Paths.saves + " (to " + real + "); it was not read").c_str());
    ShipFileScan refused;
    refused.kind = FileKind::Other;
    refused.outside = true;
    return refused;
}

// What the player should see about the ship just loaded: blocks that loaded
// unverified, a file cut short, or nothing.
void NoteLoad(const std::string& path, const ShipLoadReport& report) {
    NoteShipLoad(report.suspect ? LoadNote::Suspect : report.cut ? LoadNote::Cut : LoadNote::None, path);
}

// Loads the chosen copy, mended from a whole backup where it failed.
bool LoadChosen(Ship& ship, const std::string& chosen, const ShipFileScan& scan, const std::string& backup,
                const ShipFileScan& spare, ShipLoadReport& report) {
    if (chosen != backup && !scan.gaps.empty() && ReadsBackWhole(spare)) {
        return LoadMendedShipFile(ship, chosen.c_str(), backup.c_str(), &report);
    }
    return LoadShipFile(ship, chosen.c_str(), &report);
}

}  // namespace

bool LoadShip(Ship& ship, const char* saveName, ShipLoadReport* out) {
    if (!PlainSaveName(saveName)) return false;
    // saveName may be the ship's own SaveName, which the load replaces.
    const std::string name = saveName;
    const std::string path = ShipSavePath(saveName);
    std::printf("Loading ship: %s \n", path.c_str());
    std::fflush(stdout);
    ShipLoadReport report{};
    ShipLoadReport& told = out != nullptr ? *out : report;
    const ShipFileScan file = ScanInSaves(path);
    if (file.Playable() && !file.Damaged()) {
        const bool loaded = LoadShipFile(ship, path.c_str(), &told);
        if (loaded) NoteLoad(path, told);
        return loaded;
    }
    if (file.kind == FileKind::Regular && file.opened) CopyDamaged(path);
    const std::string backup = path + kBackupSuffix;
    const ShipFileScan spare = ScanInSaves(backup);
    const std::string* chosen = ChooseCopy(path, file, backup, spare);
    if (chosen == nullptr) {
        told = ShipLoadReport{file.version, 0, file.skipped, true, 0, 0};
        return ReportUnloadable(path.c_str(), file);
    }
    SayWhichCopy(path, file, *chosen, spare);
    const bool loaded = LoadChosen(ship, *chosen, *chosen == path ? file : spare, backup, spare, told);
    if (loaded) {
        NoteLoad(*chosen, told);
        delete[] ship.SaveName;
        ship.SaveName = CopyString(name.c_str());
    }
    return loaded;
}
