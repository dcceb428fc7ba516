#include <cstdint>
#include <cstdio>
#include <string>

#include "core/error_log.h"
#include "core/helpers.h"
#include "core/platform.h"
#include "io/gzip_stream.h"
#include "io/ship_file.h"
#include "io/ship_file_layout.h"
#include "io/ship_file_read.h"
#include "io/ship_save_name.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/light_batch.h"
#include "world/ship.h"
#include "world/ship_summary.h"
#include "world/visibility.h"

namespace {

constexpr uint64_t kDefaultTreeBudget = 2ull << 30;
// The read names the first few bad indices; past them, one line counts all.
constexpr int kSkipLinesShown = 10;
// Zero means no budget was set, and ShipTreeBudget works out the default on each call.
uint64_t TreeBudgetSet = 0;

// The field must hold null or an array from new[], as its old text is freed here.
void ReplaceText(char*& field, const std::string& text) {
    delete[] field;
    field = CopyString(text.c_str());
}

// Rounds up, so a single byte reads as 1 MB and not 0 MB.
std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

void PlaceGroup(Ship& ship, const GroupHeader& header, const uint8_t* records, int64_t& placed) {
    for (uint16_t r = 0; r < header.Count; ++r) {
        const BlockRecord record = ParseBlockRecord(records + r * kBlockRecordBytes);
        if (record.Index > kMaxTreeIndex) continue;  // counted and warned about by the read
        const TreeIndex index{header.Mega, header.Super, header.Chunk, record.Index};
        if (PlaceBlockByIndex(ship, BlockFromRecord(record), index)) ++placed;
    }
}

// What the file leaves out is derived from the blocks.
void RebuildShip(Ship& ship) {
    // Runs after the last group is placed, so these steps see the whole ship.
    SetCoordinates(ship);
    LightAll(ship);
    ForEachBlock(ship, [&ship](const TreeIndex& index, const Block&, const GraphicBlock*) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        UpdateVisibility(ship, x, y, z);
    });
    SummariseShip(ship);
}

void WarnDamage(const char* path, const ShipFileScan& scan) {
    const std::string file = std::string("Ship file ") + path;
    if (scan.health.badChecksums > 0 && scan.health.brokenMembers == 0 && scan.droppedGroups == 0 &&
        !scan.health.truncated) {
        LogWarning((file + " fails its checksum; its content looked whole and was loaded").c_str());
    } else if (scan.health.brokenMembers > 0 || scan.droppedGroups > 0) {
        LogWarning((file + " is damaged; the blocks read whole were loaded").c_str());
    } else if (scan.health.truncated || scan.cutInGroup) {
        LogWarning((file + " ends early; the blocks read whole were loaded").c_str());
    } else if (scan.ending == ShipEnding::Missing) {
        LogWarning((file + " has lost its end; it was cut short and the blocks it holds were loaded").c_str());
    } else if (scan.ending == ShipEnding::Disagrees) {
        LogWarning((file + " does not match its end record; the blocks it holds were loaded").c_str());
    }
    if (scan.droppedGroups > 0) {
        LogWarning(
            ("Ship file groups left out with the damaged part of their member: " + std::to_string(scan.droppedGroups))
                .c_str());
    }
    if (!scan.named) LogWarning((file + " lost its name to damage; the ship keeps its own").c_str());
    if (scan.skipped > kSkipLinesShown) {
        LogWarning(("Ship file groups and blocks skipped in all: " + std::to_string(scan.skipped)).c_str());
    }
    if (scan.outOfRange > 0) {
        LogWarning((file + ": " + std::to_string(scan.outOfRange) +
                    " blocks have a material, component or facing the tables do not know; they show as "
                    "the empty row and stay as stored")
                       .c_str());
    }
}

// Where the blocks of one load go, and what they cost.
struct Placing {
    Ship& ship;
    uint64_t allocated = 0;
    int64_t placed = 0;
    int64_t mended = 0;    // of them, from the backup
    bool suspect = false;  // groups of a member that failed went in
};

// The scan said the tree fits; the placement checks again as it allocates,
// since the file could have changed in between.
bool PlaceWithin(Placing& placing, const GroupHeader& header, const uint8_t* records, bool& overBudget) {
    placing.allocated += NewTreeBytes(placing.ship, header);
    if (placing.allocated > ShipTreeBudget()) return !(overBudget = true);
    PlaceGroup(placing.ship, header, records, placing.placed);
    return true;
}

// With mending, only groups of members that read whole are placed.
bool PlaceBlocks(GzipReader& reader, Placing& placing, ShipFileScan& scan, bool mending) {
    ReadShipStream(
        reader, scan,
        [&](const GroupHeader& header, const uint8_t* records, bool intact) {
            if (!intact && mending) return true;
            placing.suspect = placing.suspect || !intact;
            return PlaceWithin(placing, header, records, scan.overBudget);
        },
        true);
    return !scan.overBudget;
}

// The backup's groups where the file's damaged members were.
void MendFromBackup(Placing& placing, const char* backup, const std::vector<KeyGap>& gaps) {
    ShipFileScan scan;
    GzipReader reader;
    if (gaps.empty() || !reader.Open(backup, scan.kind) || !reader.IsGzip()) return;
    const int64_t before = placing.placed;
    ReadShipStream(
        reader, scan,
        [&](const GroupHeader& header, const uint8_t* records, bool intact) {
            if (!intact || !InGaps(gaps, TreeKey(header))) return true;
            return PlaceWithin(placing, header, records, scan.overBudget);
        },
        false);
    placing.mended = placing.placed - before;
    LogWarning((std::string("Ship file groups that failed their checksum were taken from ") + backup + ": " +
                std::to_string(placing.mended) + " blocks")
                   .c_str());
}

}  // namespace

bool ReportUnloadable(const char* path, const ShipFileScan& scan) {
    const std::string file = path;
    if (scan.kind == FileKind::Missing || scan.outside) return false;  // no line, or said already
    if (!scan.opened) return LogWarning(("Ship file " + file + " is not a regular file; it was left alone").c_str());
    if (!scan.gzip) return LogWarning(("Not a ship file (no gzip stream): " + file).c_str());
    if (scan.overBudget) {
        return LogError(("Ship file " + file + " needs more than the memory budget of " + Megabytes(ShipTreeBudget()) +
                         " for its blocks; it was not loaded")
                            .c_str());
    }
    if (!scan.named && scan.records == 0) return LogWarning(("Ship file ends before its name: " + file).c_str());
    return LogWarning(("Ship file " + file + " holds no block that reads whole").c_str());
}

uint64_t ShipTreeBudget() {
    if (TreeBudgetSet != 0) return TreeBudgetSet;
    const uint64_t half = PlatformTotalMemoryBytes() / 2;
    // A machine with 3 GiB gets 1.5 GiB and one with 16 GiB gets 2 GiB; a reported size of 0 also
    // falls back to 2 GiB.
    return half != 0 && half < kDefaultTreeBudget ? half : kDefaultTreeBudget;
}

void SetShipTreeBudget(uint64_t bytes) { TreeBudgetSet = bytes; }

// Places the file's blocks, and with a backup the backup's where the file
// failed; false when the file cannot be loaded.
static bool LoadBlocks(GzipReader& reader, Placing& placing, const char* path, const char* backup, ShipFileScan& scan) {
    Ship& ship = placing.ship;
    if (!scan.Loadable() || !reader.Rewind()) return ReportUnloadable(path, scan);
    if (ship.Root == nullptr && !CreateRoot(ship)) return LogError("Could not allocate the ship to load into");
    const FileKind kind = scan.kind;
    scan = ShipFileScan{};
    scan.kind = kind;
    scan.opened = scan.gzip = true;
    if (!PlaceBlocks(reader, placing, scan, backup != nullptr)) ReportUnloadable(path, scan);
    if (backup != nullptr && !scan.overBudget) MendFromBackup(placing, backup, scan.gaps);
    if (scan.named) ReplaceText(ship.Name, scan.name);
    ReplaceText(ship.SaveName, SaveNameOfPath(path));
    WarnDamage(path, scan);
    RebuildShip(ship);
    return true;
}

static bool LoadShipFiles(Ship& ship, const char* path, const char* backup, ShipLoadReport* out) {
    ShipFileScan scan;
    GzipReader reader;
    if (reader.Open(path, scan.kind)) ScanShipStream(reader, scan);
    Placing placing{ship};
    const bool loaded = LoadBlocks(reader, placing, path, backup, scan);
    if (out != nullptr) {
        ShipLoadReport& report = *out;
        report = ShipLoadReport{scan.version,   scan.groups,
                                scan.skipped,   scan.Damaged() || scan.overBudget || (scan.opened && !scan.gzip),
                                placing.placed, scan.outOfRange};
        report.cut = scan.Cut() && scan.gaps.empty();  // damage elsewhere explains a disagreeing end
        report.suspect = placing.suspect;
        report.mended = placing.mended;
    }
    return loaded;
}

bool LoadShipFile(Ship& ship, const char* path, ShipLoadReport* report) {
    return LoadShipFiles(ship, path, nullptr, report);
}

bool LoadMendedShipFile(Ship& ship, const char* path, const char* backup, ShipLoadReport* report) {
    return LoadShipFiles(ship, path, backup, report);
}
