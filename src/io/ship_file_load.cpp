#include <cstdint>
#include <cstdio>
#include <string>

#include "core/error_log.h"
#include "core/helpers.h"
#include "core/platform.h"
#include "io/gzip_stream.h"
#include "io/ship_file.h"
#include "io/ship_file_layout.h"
#include "io/ship_save_name.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/lighting.h"
#include "world/ship.h"
#include "world/visibility.h"

// A badly damaged file could hold a million bad indices; the log names the
// first few and then counts the rest in one line.
constexpr int kSkipLinesShown = 10;

static void NoteSkipped(ShipLoadReport& report, const char* text) {
    ++report.skipped;
    report.damaged = true;
    if (report.skipped <= kSkipLinesShown) LogWarning(text);
}

static void ReplaceText(char*& field, const std::string& text) {
    delete[] field;
    field = CopyString(text.c_str());
}

// Version, name and its zero byte. False when the file ends inside them.
static bool ReadShipHeader(GzipReader& reader, Ship& ship, ShipLoadReport& report) {
    uint8_t head[2];
    if (reader.Read(head, sizeof(head)) < sizeof(head)) return false;
    report.version = head[0];
    if (head[0] != kShipFileVersion) LogWarning("Old save file. Going to try to load anyway");
    char name[256 + 1];
    const size_t length = head[1];
    if (reader.Read(name, length + 1) < length + 1) return false;
    size_t kept = length;
    if (length > kShipNameLimit) {
        LogWarning("Ship name is longer than 64 bytes; cut to 64");
        report.damaged = true;
        kept = kShipNameLimit;
    }
    ReplaceText(ship.Name, std::string(name, kept));
    return true;
}

// Reads and drops count records; false when the stream ends first.
static bool SkipRecords(GzipReader& reader, size_t count) {
    uint8_t scrap[kMaxGroupRecords * kBlockRecordBytes];
    size_t left = count * kBlockRecordBytes;
    while (left > 0) {
        const size_t part = left < sizeof(scrap) ? left : sizeof(scrap);
        if (reader.Read(scrap, part) < part) return false;
        left -= part;
    }
    return true;
}

static void PlaceGroup(Ship& ship, const GroupHeader& header, const uint8_t* records,
                       ShipLoadReport& report) {
    for (uint16_t r = 0; r < header.Count; ++r) {
        const BlockRecord record = ParseBlockRecord(records + r * kBlockRecordBytes);
        if (record.Index > kMaxTreeIndex) {
            NoteSkipped(report, "Ship file block with an index above 999 skipped");
            continue;
        }
        const TreeIndex index{header.Mega, header.Super, header.Chunk, record.Index};
        PlaceBlockByIndex(ship, BlockFromRecord(record), index);
    }
}

// Reads groups until the stream ends; false when it ended inside a group.
static bool ReadGroups(GzipReader& reader, Ship& ship, ShipLoadReport& report) {
    uint8_t records[kMaxGroupRecords * kBlockRecordBytes];
    for (;;) {
        uint8_t bytes[kGroupHeaderBytes];
        const size_t got = reader.Read(bytes, sizeof(bytes));
        if (got == 0) return true;
        if (got < sizeof(bytes)) return false;
        const GroupHeader header = ParseGroupHeader(bytes);
        if (header.Mega > kMaxTreeIndex || header.Super > kMaxTreeIndex || header.Chunk > kMaxTreeIndex ||
            header.Count > kMaxGroupRecords) {
            NoteSkipped(report, "Ship file group with an index above 999 skipped");
            if (!SkipRecords(reader, header.Count)) return false;
            continue;
        }
        const size_t size = header.Count * kBlockRecordBytes;
        if (reader.Read(records, size) < size) return false;
        PlaceGroup(ship, header, records, report);
        ++report.groups;
    }
}

// What the file leaves out is derived from the blocks.
static void RebuildShip(Ship& ship) {
    SetCoordinates(ship);
    LightAll(ship);
    ForEachBlock(ship, [&ship](const TreeIndex& index, const Block&, const GraphicBlock*) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        UpdateVisibility(ship, x, y, z);
    });
    SummariseShip(ship);
}

static void WarnCutShort(const char* path, GzipEnd end) {
    const char* how = end == GzipEnd::Corrupt ? "is damaged" : "ends early";
    const std::string text = std::string("Ship file ") + path + " " + how + "; the blocks read whole were loaded";
    LogWarning(text.c_str());
}

bool LoadShipFile(Ship& ship, const char* path, ShipLoadReport* out) {
    ShipLoadReport report{-1, 0, 0, false};
    GzipReader reader;
    bool loaded = false;
    if (!reader.Open(path)) {
        // No line: the caller decides (start-up grows an asteroid instead).
    } else if (!reader.IsGzip()) {
        LogWarning((std::string("Not a ship file (no gzip stream): ") + path).c_str());
        report.damaged = true;
    } else if (ship.Root == nullptr && !CreateRoot(ship)) {
        LogError("Could not allocate the ship to load into");
    } else if (!ReadShipHeader(reader, ship, report)) {
        LogWarning((std::string("Ship file ends before its name: ") + path).c_str());
        report.damaged = true;
    } else {
        ReplaceText(ship.SaveName, SaveNameOfPath(path));
        const bool whole = ReadGroups(reader, ship, report);
        const GzipEnd end = reader.Close();
        if (!whole || end != GzipEnd::Clean) {
            WarnCutShort(path, end);
            report.damaged = true;
        }
        if (report.skipped > kSkipLinesShown) {
            LogWarning(("Ship file groups and blocks skipped in all: " + std::to_string(report.skipped)).c_str());
        }
        RebuildShip(ship);
        loaded = true;
    }
    if (out != nullptr) *out = report;
    return loaded;
}

bool LoadShip(Ship& ship, const char* saveName) {
    if (!PlainSaveName(saveName)) return false;
    // saveName may be the ship's own SaveName, which the load replaces.
    const std::string path = ShipSavePath(saveName);
    std::printf("Loading ship: %s \n", path.c_str());
    std::fflush(stdout);
    ShipLoadReport report{};
    const bool loaded = LoadShipFile(ship, path.c_str(), &report);
    if (report.damaged) {
        const std::string aside = path + ".damaged";
        if (PlatformCopyFile(path.c_str(), aside.c_str())) {
            LogInfoText("Damaged ship file copied to", aside.c_str());
        } else {
            LogWarning(("Could not copy the damaged ship file to " + aside).c_str());
        }
    }
    return loaded;
}
