// Reading a ship file's stream group by group, shared by the quiet first
// pass that sizes and checks a file and the load that places its blocks.
// Damage costs only what it touches: the groups read whole before a damaged
// spot are kept, and reading picks up again at the next gzip member.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/platform.h"
#include "io/gzip_stream.h"
#include "io/ship_file_layout.h"

struct Ship;

// A group's place in tree order: MegaChunk, SuperChunk and Chunk index in one number.
int64_t TreeKey(const GroupHeader& header);
constexpr int64_t kBeforeAllKeys = -1;
constexpr int64_t kAfterAllKeys = INT64_MAX;

// Groups in tree order strictly between two keys that a file cannot vouch
// for: those of a member that failed its checksum or broke off.
struct KeyGap {
    int64_t after, before;
    bool Holds(int64_t key) const { return key > after && key < before; }
};

// How a file ends: files written before the closing record have none and
// no marks; a marked file without it, or whose record disagrees, was cut.
// True when a gap holds the key.
bool InGaps(const std::vector<KeyGap>& gaps, int64_t key);
// A group's distinct block indices within 0..999.
int64_t DistinctCells(const GroupHeader& header, const uint8_t* records);

enum class ShipEnding { Unmarked, Whole, Missing, Disagrees };

// What one pass over a ship file found.
struct ShipFileScan {
    FileKind kind = FileKind::Missing;  // what the name holds
    bool opened = false;                // a regular file that could be opened
    bool outside = false;               // a link leading out of saves/, not read
    bool gzip = false;                  // it starts like a gzip stream
    bool named = false;                 // its version and name were read
    int version = -1;
    std::string name;         // cut to kShipNameLimit
    bool longName = false;    // the name was longer
    int groups = 0;           // groups read whole, indices in range
    int64_t records = 0;      // their records in range: the blocks the file holds
    int skipped = 0;          // groups and records left out for bad indices
    int droppedGroups = 0;    // groups of a damaged member left out after its first oddity
    int64_t outOfRange = 0;   // records with a material, component or facing past the tables
    int64_t intactCells = 0;  // distinct cells of groups whose member reads whole, in tree order
    int repeats = 0;          // block indices repeated inside a group
    int disordered = 0;       // groups out of tree order (counted in no intact cell)
    std::vector<KeyGap> gaps;  // where the groups of damaged members were
    ShipEnding ending = ShipEnding::Unmarked;
    bool cutInGroup = false;  // a damaged spot or the end fell inside a group
    bool overBudget = false;  // its tree needs more memory than the budget allows
    uint64_t treeBytes = 0;   // memory its tree needs (counted up to the budget)
    GzipHealth health;

    // Anything was cut short, skipped or unreadable (an old version is not damage).
    bool Damaged() const {
        return !health.Clean() || skipped > 0 || droppedGroups > 0 || cutInGroup || longName || !named || repeats > 0 ||
               disordered > 0 || Cut();
    }
    bool Cut() const { return ending == ShipEnding::Missing || ending == ShipEnding::Disagrees; }
    // A ship file within the budget whose name or blocks could be read.
    bool Loadable() const { return opened && gzip && !overBudget && (named || records > 0); }
    // Worth loading for play: whole, or with blocks left.
    bool Playable() const { return Loadable() && (records > 0 || !Damaged()); }
};

// Called for every whole group with indices in range, intact when its
// member read whole; false stops the read.
using GroupVisitor = std::function<bool(const GroupHeader& header, const uint8_t* records, bool intact)>;

// Reads the stream from its start to its end; with log, writes the warnings
// for an old version, a long name and the first bad indices.
void ReadShipStream(GzipReader& reader, ShipFileScan& scan, const GroupVisitor& visit, bool log);

// The memory a group newly allocates in a ship's tree.
uint64_t NewTreeBytes(const Ship& ship, const GroupHeader& header);

// A quiet pass over an open reader: what the file holds and the memory its
// tree would take, stopping once that passes the budget. Allocates only
// bounded working memory, never a tree.
void ScanShipStream(GzipReader& reader, ShipFileScan& scan);
// Writes the line saying why a scanned file cannot be loaded (none for a
// missing file); answers 0.
bool ReportUnloadable(const char* path, const ShipFileScan& scan);
// The same for a path, opened here.
ShipFileScan ScanShipFile(const char* path);
