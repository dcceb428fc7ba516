#include "io/ship_file_read.h"

#include <unordered_set>

#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "io/ship_file.h"
#include "world/graphic_block.h"
#include "world/ship.h"

namespace {

// A badly damaged file could hold a million bad indices; the log names the
// first few and the loader counts the rest in one line.
constexpr int kSkipLinesShown = 10;
constexpr uint8_t kLargestFacing = 6;
constexpr uint64_t kChunkBytes = TreeFanOut * (sizeof(Block) + sizeof(GraphicBlock));

struct StreamRead {
    GzipReader& reader;
    ShipFileScan& scan;
    const GroupVisitor& visit;
    bool log;
    bool stopped = false;
};

void NoteSkipped(StreamRead& read, const char* text) {
    ++read.scan.skipped;
    if (read.log && read.scan.skipped <= kSkipLinesShown) LogWarning(text);
}

// Version, name and its zero byte. False when the stream stops inside them.
bool ReadShipHeader(StreamRead& read) {
    uint8_t head[2];
    if (read.reader.Read(head, sizeof(head)) < sizeof(head)) return false;
    read.scan.version = head[0];
    if (head[0] != kShipFileVersion && read.log) LogWarning("Old save file. Going to try to load anyway");
    char name[256 + 1];
    const size_t length = head[1];
    if (read.reader.Read(name, length + 1) < length + 1) return false;
    size_t kept = length;
    if (length > kShipNameLimit) {
        if (read.log) LogWarning("Ship name is longer than 64 bytes; cut to 64");
        read.scan.longName = true;
        kept = kShipNameLimit;
    }
    read.scan.name.assign(name, kept);
    read.scan.named = true;
    return true;
}

// The tables exist only once definitions are loaded; before that nothing
// can be judged out of range.
bool OutsideTables(const BlockRecord& record) {
    if (record.Facing > kLargestFacing) return true;
    if (MaterialEnd > 0 && record.Material >= MaterialEnd) return true;
    return ComponentEnd > 0 && record.Component >= ComponentEnd;
}

void CheckRecords(StreamRead& read, const GroupHeader& header, const uint8_t* records) {
    for (uint16_t r = 0; r < header.Count; ++r) {
        const BlockRecord record = ParseBlockRecord(records + r * kBlockRecordBytes);
        if (record.Index > kMaxTreeIndex) {
            NoteSkipped(read, "Ship file block with an index above 999 skipped");
            continue;
        }
        ++read.scan.records;
        if (OutsideTables(record)) ++read.scan.outOfRange;
    }
}

bool BadHeader(const GroupHeader& header) {
    return header.Mega > kMaxTreeIndex || header.Super > kMaxTreeIndex || header.Chunk > kMaxTreeIndex ||
           header.Count == 0 || header.Count > kMaxGroupRecords;
}

// Reads and drops count records; false when the stream stops first.
bool SkipRecords(GzipReader& reader, size_t count) {
    uint8_t scrap[kMaxGroupRecords * kBlockRecordBytes];
    size_t left = count * kBlockRecordBytes;
    while (left > 0) {
        const size_t part = left < sizeof(scrap) ? left : sizeof(scrap);
        if (reader.Read(scrap, part) < part) return false;
        left -= part;
    }
    return true;
}

// Reads groups until the stream stops; false when it stopped inside a group.
bool ReadGroups(StreamRead& read) {
    uint8_t records[kMaxGroupRecords * kBlockRecordBytes];
    for (;;) {
        uint8_t bytes[kGroupHeaderBytes];
        const size_t got = read.reader.Read(bytes, sizeof(bytes));
        if (got == 0) return true;
        if (got < sizeof(bytes)) return false;
        const GroupHeader header = ParseGroupHeader(bytes);
        if (BadHeader(header)) {
            NoteSkipped(read, "Ship file group with an index above 999 skipped");
            if (!SkipRecords(read.reader, header.Count)) return false;
            continue;
        }
        const size_t size = header.Count * kBlockRecordBytes;
        if (read.reader.Read(records, size) < size) return false;
        CheckRecords(read, header, records);
        ++read.scan.groups;
        if (!read.visit(header, records)) {
            read.stopped = true;
            return true;
        }
    }
}

// Distinct tree levels a file's groups reach, counted as memory.
class TreeTally {
public:
    // False once the levels of all groups so far need more than the budget.
    bool Add(const GroupHeader& header, uint64_t& bytes) {
        const uint32_t super = header.Mega * TreeFanOut + header.Super;
        const uint32_t chunk = super * TreeFanOut + header.Chunk;
        if (megas_.insert(header.Mega).second) bytes += sizeof(MegaChunk);
        if (supers_.insert(super).second) bytes += sizeof(SuperChunk);
        if (chunks_.insert(chunk).second) bytes += kChunkBytes;
        return bytes <= ShipTreeBudget();
    }

private:
    std::unordered_set<uint32_t> megas_, supers_, chunks_;
};

}  // namespace

void ReadShipStream(GzipReader& reader, ShipFileScan& scan, const GroupVisitor& visit, bool log) {
    StreamRead read{reader, scan, visit, log};
    // Damage before the name costs the name; the groups after it still count.
    if (!ReadShipHeader(read) && !(reader.Broken() && reader.SkipToNextMember())) {
        scan.health = reader.Health();
        return;
    }
    for (;;) {
        const bool boundary = ReadGroups(read);
        if (!boundary) scan.cutInGroup = true;
        if (read.stopped || !reader.Broken() || !reader.SkipToNextMember()) break;
    }
    scan.health = reader.Health();
}

uint64_t NewTreeBytes(const Ship& ship, const GroupHeader& header) {
    const MegaChunk* mega = ship.Root != nullptr ? ship.Root[header.Mega].Child : nullptr;
    if (mega == nullptr) return sizeof(MegaChunk) + sizeof(SuperChunk) + kChunkBytes;
    const SuperChunk* super = mega->Slots[header.Super].Child;
    if (super == nullptr) return sizeof(SuperChunk) + kChunkBytes;
    return super->Slots[header.Chunk].Blocks == nullptr ? kChunkBytes : 0;
}

void ScanShipStream(GzipReader& reader, ShipFileScan& scan) {
    scan.opened = true;
    scan.gzip = reader.IsGzip();
    if (!scan.gzip) return;
    TreeTally tally;
    ReadShipStream(reader, scan, [&](const GroupHeader& header, const uint8_t*) {
        scan.overBudget = !tally.Add(header, scan.treeBytes);
        return !scan.overBudget;
    }, false);
}

ShipFileScan ScanShipFile(const char* path) {
    ShipFileScan scan;
    GzipReader reader;
    if (reader.Open(path, scan.kind)) ScanShipStream(reader, scan);
    return scan;
}
