#include "io/ship_file_read.h"

#include <bitset>
#include <cstdint>
#include <unordered_set>
#include <vector>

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

// Groups of a member wait for its trailer: when the content fails its
// checksum, only the groups before its first oddity (a bad index, a value
// past the tables) are taken, since damage that inflate does not notice
// turns the rest into blocks at random places. Old files are one member;
// past this much content their groups are taken unchecked.
constexpr size_t kPendingLimit = 8u << 20;
constexpr size_t kNoOddity = SIZE_MAX;

struct StreamRead {
    GzipReader& reader;
    ShipFileScan& scan;
    const GroupVisitor& visit;
    bool log;
    bool stopped = false;
    std::vector<uint8_t> pending{};  // whole groups of the current member, not yet handed on
    size_t trusted = kNoOddity;    // where the member's first oddity begins
    int64_t lastIntact = kBeforeAllKeys;  // key of the last group of a member read whole
    bool inGap = false;                   // groups since lastIntact were lost or suspect
    ShipClosing seen{};                   // the groups and records read, as the closing record counts them
};

void NoteSkipped(StreamRead& read, const char* text) {
    ++read.scan.skipped;
    if (read.log && read.scan.skipped <= kSkipLinesShown) LogWarning(text);
}

void MarkOddity(StreamRead& read) {
    if (read.trusted == kNoOddity) read.trusted = read.pending.size();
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

// The groups of a damaged member are lost or suspect up to the next group
// of a member that reads whole.
void OpenGap(StreamRead& read) {
    if (read.inGap) return;
    read.inGap = true;
    read.scan.gaps.push_back(KeyGap{read.lastIntact, kAfterAllKeys});
}

// A group of a whole member ends the gap before it; its distinct cells count
// unless it breaks the tree order, which no writer does.
void CountIntact(StreamRead& read, const GroupHeader& header, int64_t cells) {
    const int64_t key = TreeKey(header);
    if (read.inGap) read.scan.gaps.back().before = key;
    read.inGap = false;
    if (key <= read.lastIntact) {
        ++read.scan.disordered;
        return;
    }
    read.lastIntact = key;
    read.scan.intactCells += cells;
}

// Counts a group's records and hands it on; false when the visitor stops.
bool HandOn(StreamRead& read, const uint8_t* group, bool intact) {
    const GroupHeader header = ParseGroupHeader(group);
    const uint8_t* records = group + kGroupHeaderBytes;
    for (uint16_t r = 0; r < header.Count; ++r) {
        const BlockRecord record = ParseBlockRecord(records + r * kBlockRecordBytes);
        if (record.Index > kMaxTreeIndex) continue;
        ++read.scan.records;
        if (OutsideTables(record)) ++read.scan.outOfRange;
    }
    ++read.scan.groups;
    if (intact) CountIntact(read, header, DistinctCells(header, records));
    return read.visit(header, records, intact);
}

size_t GroupBytes(const uint8_t* group) {
    return kGroupHeaderBytes + ParseGroupHeader(group).Count * kBlockRecordBytes;
}

// Hands on the pending groups up to upTo and drops the rest.
void Commit(StreamRead& read, size_t upTo, bool intact) {
    size_t at = 0;
    for (; at < read.pending.size() && !read.stopped; at += GroupBytes(read.pending.data() + at)) {
        if (at >= upTo) ++read.scan.droppedGroups;
        else if (!HandOn(read, read.pending.data() + at, intact)) read.stopped = true;
    }
    read.pending.clear();
    read.trusted = kNoOddity;
}

void CommitWhole(StreamRead& read) { Commit(read, SIZE_MAX, true); }

// A member that failed: its groups up to the first oddity, as suspect.
void CommitTrusted(StreamRead& read) {
    OpenGap(read);
    Commit(read, read.trusted == kNoOddity ? SIZE_MAX : read.trusted, false);
}

// An index the group already had: the writer gives each cell one record.
bool Repeated(StreamRead& read, std::bitset<TreeFanOut>& seen, uint16_t index) {
    if (index > kMaxTreeIndex || !seen.test(index)) {
        if (index <= kMaxTreeIndex) seen.set(index);
        return false;
    }
    ++read.scan.repeats;
    if (read.log && read.scan.repeats == 1) LogWarning("Ship file group holds a block index twice");
    return true;
}

// Keeps a whole group until its member's trailer is read.
void Keep(StreamRead& read, const uint8_t* header, const uint8_t* records, size_t size) {
    const GroupHeader parsed = ParseGroupHeader(header);
    std::bitset<TreeFanOut> seen;
    bool odd = false;
    for (uint16_t r = 0; r < parsed.Count; ++r) {
        const BlockRecord record = ParseBlockRecord(records + r * kBlockRecordBytes);
        if (record.Index > kMaxTreeIndex) NoteSkipped(read, "Ship file block with an index above 999 skipped");
        const bool repeated = Repeated(read, seen, record.Index);
        odd = odd || record.Index > kMaxTreeIndex || OutsideTables(record) || repeated;
    }
    if (odd) MarkOddity(read);
    read.pending.insert(read.pending.end(), header, header + kGroupHeaderBytes);
    read.pending.insert(read.pending.end(), records, records + size);
    // Old files are one member: past the limit their groups go on unchecked.
    if (read.pending.size() > kPendingLimit) CommitWhole(read);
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
        ++read.seen.groups;
        read.seen.blocks += header.Count;
        if (BadHeader(header)) {
            NoteSkipped(read, "Ship file group with an index above 999 skipped");
            MarkOddity(read);
            if (!SkipRecords(read.reader, header.Count)) return false;
            continue;
        }
        const size_t size = header.Count * kBlockRecordBytes;
        if (read.reader.Read(records, size) < size) return false;
        Keep(read, bytes, records, size);
        if (read.stopped) return true;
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

// What the closing record says against what was read. Content cut short
// or altered cannot match its length and checksum.
ShipEnding JudgeEnding(const StreamRead& read) {
    const GzipHealth& health = read.reader.Health();
    if (!health.marked) return ShipEnding::Unmarked;
    if (!health.closed) return ShipEnding::Missing;
    ShipClosing seen = read.seen;
    seen.length = health.contentLength;
    seen.crc = health.contentCrc;
    return ParseClosing(health.closing) == seen ? ShipEnding::Whole : ShipEnding::Disagrees;
}

}  // namespace

bool InGaps(const std::vector<KeyGap>& gaps, int64_t key) {
    for (const KeyGap& gap : gaps) {
        if (gap.Holds(key)) return true;
    }
    return false;
}

int64_t DistinctCells(const GroupHeader& header, const uint8_t* records) {
    std::bitset<TreeFanOut> cells;
    for (uint16_t r = 0; r < header.Count; ++r) {
        const uint16_t index = ParseBlockRecord(records + r * kBlockRecordBytes).Index;
        if (index <= kMaxTreeIndex) cells.set(index);
    }
    return static_cast<int64_t>(cells.count());
}

int64_t TreeKey(const GroupHeader& header) {
    return (static_cast<int64_t>(header.Mega) * TreeFanOut + header.Super) * TreeFanOut + header.Chunk;
}

void ReadShipStream(GzipReader& reader, ShipFileScan& scan, const GroupVisitor& visit, bool log) {
    StreamRead read{reader, scan, visit, log};
    reader.OnMemberEnd([&read](bool whole) {
        if (whole) CommitWhole(read);
        else CommitTrusted(read);
    });
    // Damage before the name costs the name; the groups after it still count.
    bool going = ReadShipHeader(read) || (reader.Broken() && reader.SkipToNextMember());
    while (going) {
        const bool boundary = ReadGroups(read);
        if (!boundary) scan.cutInGroup = true;
        // A stream that broke off is suspect from its first oddity on; one
        // that only ended early is whole as far as it goes.
        if (reader.Broken()) CommitTrusted(read);
        else CommitWhole(read);
        going = !read.stopped && reader.Broken() && reader.SkipToNextMember();
    }
    reader.OnMemberEnd(nullptr);
    scan.health = reader.Health();
    if (!read.stopped) scan.ending = JudgeEnding(read);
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
    ReadShipStream(
        reader, scan,
        [&](const GroupHeader& header, const uint8_t*, bool) {
            scan.overBudget = !tally.Add(header, scan.treeBytes);
            return !scan.overBudget;
        },
        false);
}

ShipFileScan ScanShipFile(const char* path) {
    ShipFileScan scan;
    GzipReader reader;
    if (reader.Open(path, scan.kind)) ScanShipStream(reader, scan);
    return scan;
}
