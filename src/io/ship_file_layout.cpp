#include "io/ship_file_layout.h"

#include <cstring>

#include <zlib.h>

#include "world/ship.h"

static uint8_t* PutWord(uint8_t* at, uint16_t word) {
    at[0] = static_cast<uint8_t>(word & 0xff);
    at[1] = static_cast<uint8_t>(word >> 8);
    return at + 2;
}

static uint8_t* PutLong(uint8_t* at, uint32_t value) {
    return PutWord(PutWord(at, static_cast<uint16_t>(value & 0xffff)), static_cast<uint16_t>(value >> 16));
}

static uint32_t ReadLong(const uint8_t* bytes) {
    return ReadWord(bytes) | static_cast<uint32_t>(ReadWord(bytes + 2)) << 16;
}

void PutClosing(const ShipClosing& closing, uint8_t (&out)[kGzipClosingBytes]) {
    PutLong(PutLong(PutLong(PutLong(out, closing.groups), closing.blocks), closing.length), closing.crc);
}

ShipClosing ParseClosing(const uint8_t (&bytes)[kGzipClosingBytes]) {
    return ShipClosing{ReadLong(bytes), ReadLong(bytes + 4), ReadLong(bytes + 8), ReadLong(bytes + 12)};
}

GroupHeader ParseGroupHeader(const uint8_t* bytes) {
    return GroupHeader{ReadWord(bytes), ReadWord(bytes + 2), ReadWord(bytes + 4), ReadWord(bytes + 6)};
}

// A look word of 171 gives facing 3, rotation 1 and material 5 (5 * 32 + 1 * 8 + 3). Unused upper
// bits are masked off, but Index stays whole so that the caller can reject one above
// kMaxTreeIndex.
BlockRecord ParseBlockRecord(const uint8_t* bytes) {
    const uint16_t look = ReadWord(bytes);
    return BlockRecord{static_cast<uint8_t>(look & 0x07), static_cast<uint8_t>((look >> 3) & 0x03),
                       static_cast<uint16_t>((look >> 5) & 0x3ff), static_cast<uint16_t>(ReadWord(bytes + 2) & 0x3fff),
                       ReadWord(bytes + 4)};
}

Block BlockFromRecord(const BlockRecord& record) {
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, record.Facing);
    SetBlockRotation(block, record.Rotation);
    block.Material = record.Material;
    block.Component = record.Component;
    // The file stores no temperature, so a loaded block starts like a newly placed one.
    block.Temperature = PlacedTemperature;
    return block;
}

static uint16_t LookWord(const Block& block) {
    return static_cast<uint16_t>((BlockFacing(block) & 0x07) | ((BlockRotation(block) & 0x03) << 3) |
                                 ((block.Material & 0x3ff) << 5));
}

// One group for a Chunk: room for a full group is made first and cut back to
// what the Chunk holds; a Chunk without blocks gives no group at all.
// Answers its record count.
static uint16_t EncodeChunk(const Block* blocks, uint16_t mega, uint16_t super, uint16_t chunk,
                            std::vector<uint8_t>& out) {
    const size_t start = out.size();
    out.resize(start + kGroupHeaderBytes + kMaxGroupRecords * kBlockRecordBytes);
    uint8_t* at = out.data() + start + kGroupHeaderBytes;
    uint16_t count = 0;
    for (uint16_t index = 0; index < TreeFanOut; ++index) {
        const Block& block = blocks[index];
        if (BlockState(block) == BlockEmpty) continue;
        at = PutWord(at, LookWord(block));
        at = PutWord(at, static_cast<uint16_t>(block.Component & 0x3fff));
        at = PutWord(at, index);
        ++count;
    }
    if (count == 0) {
        out.resize(start);
        return 0;
    }
    uint8_t* header = out.data() + start;
    header = PutWord(header, mega);
    header = PutWord(header, super);
    header = PutWord(header, chunk);
    PutWord(header, count);
    out.resize(start + kGroupHeaderBytes + count * kBlockRecordBytes);
    return count;
}

// Every group of the tree in tree order.
static void EncodeGroups(const Ship& ship, std::vector<uint8_t>& out, std::vector<size_t>* breaks,
                         ShipClosing& closing) {
    size_t memberStart = 0;
    for (uint16_t mega = 0; mega < TreeFanOut; ++mega) {
        const MegaChunk* megaChunk = ship.Root[mega].Child;
        if (megaChunk == nullptr) continue;
        for (uint16_t super = 0; super < TreeFanOut; ++super) {
            const SuperChunk* superChunk = megaChunk->Slots[super].Child;
            if (superChunk == nullptr) continue;
            for (uint16_t chunk = 0; chunk < TreeFanOut; ++chunk) {
                const Block* blocks = superChunk->Slots[chunk].Blocks;
                if (blocks == nullptr) continue;
                if (breaks != nullptr && out.size() - memberStart >= kMemberContentBytes) {
                    memberStart = out.size();
                    breaks->push_back(memberStart);
                }
                const uint16_t count = EncodeChunk(blocks, mega, super, chunk, out);
                closing.groups += count > 0;
                closing.blocks += count;
            }
        }
    }
}

void EncodeShip(const Ship& ship, const char* name, std::vector<uint8_t>& out, std::vector<size_t>* breaks,
                ShipClosing* closing) {
    const size_t start = out.size();
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    out.push_back(kShipFileVersion);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), name, name + length);
    out.push_back(0);
    ShipClosing counted;
    if (ship.Root != nullptr) EncodeGroups(ship, out, breaks, counted);
    counted.length = static_cast<uint32_t>(out.size() - start);
    counted.crc = static_cast<uint32_t>(crc32_z(0, out.data() + start, out.size() - start));
    if (closing != nullptr) *closing = counted;
}
