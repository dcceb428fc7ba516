// The uncompressed byte layout of a ship file: a version byte, the name with
// its length and a zero byte, then one group per Chunk that holds blocks: an
// 8-byte header (MegaChunk, SuperChunk and Chunk index, record count) and a
// 6-byte record per block. Every word is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/gzip_stream.h"
#include "world/block.h"
#include "world/block_tree.h"

struct Ship;

constexpr uint8_t kShipFileVersion = 1;
// Longest name the length byte may announce.
constexpr int kShipNameLimit = 64;
constexpr size_t kGroupHeaderBytes = 8;
constexpr size_t kBlockRecordBytes = 6;
// Largest index a header or record may carry, and most records in a group.
constexpr uint16_t kMaxTreeIndex = TreeFanOut - 1;
constexpr uint16_t kMaxGroupRecords = TreeFanOut;

// One group header as read: the words as stored, so that a damaged word
// (upper bits set) shows as a value above kMaxTreeIndex.
struct GroupHeader {
    uint16_t Mega, Super, Chunk, Count;
};

// One block record as read.
struct BlockRecord {
    uint8_t Facing;      // 3 bits
    uint8_t Rotation;    // 2 bits
    uint16_t Material;   // 10 bits
    uint16_t Component;  // 14 bits
    uint16_t Index;      // block index in the Chunk, the whole word
};

inline uint16_t ReadWord(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

GroupHeader ParseGroupHeader(const uint8_t* bytes);
BlockRecord ParseBlockRecord(const uint8_t* bytes);
// The whole block a record describes: State whole, Aux zero.
Block BlockFromRecord(const BlockRecord& record);

// The file is written as gzip members of about this much content each, cut
// at group boundaries, so that damage in one member spares the others.
// Measured: against one member the file grows 5 to 10 %, saving costs no
// more time, and a single flipped bit in an 8 001-block ship leaves 84 % of
// its blocks on average (57 % with 64 KiB members).
constexpr size_t kMemberContentBytes = 16 * 1024;

// What a whole file holds, written last (in the closing gzip member, see
// gzip_stream.h) so that a file cut between two members is told from a
// whole one. Files written before it have none and load as they are.
struct ShipClosing {
    uint32_t groups = 0;  // chunk groups
    uint32_t blocks = 0;  // block records in them
    uint32_t length = 0;  // bytes of content, modulo 2^32
    uint32_t crc = 0;     // CRC-32 of the content
    bool operator==(const ShipClosing&) const = default;
};

void PutClosing(const ShipClosing& closing, uint8_t (&out)[kGzipClosingBytes]);
ShipClosing ParseClosing(const uint8_t (&bytes)[kGzipClosingBytes]);

// Appends the ship's file bytes (header with the given name, at most
// kShipNameLimit bytes, then every group in tree order) to out, to breaks
// the offsets where a new gzip member should start, and to closing what the
// content holds. The caller keeps the tree still: it holds WorldLock, or no
// other thread can reach the ship.
void EncodeShip(const Ship& ship, const char* name, std::vector<uint8_t>& out, std::vector<size_t>* breaks = nullptr,
                ShipClosing* closing = nullptr);
