// Ships on the wire travel as ship files: the sender saves the ship (or
// reads a saved one) and sends the file's bytes in pieces; the receiver puts
// them together, writes them into a file of its own transfer folder and
// loads that with the ship-file reader, which bounds what a file can make.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"

struct Ship;

// A file's bytes, up to max; false when it cannot be read or is longer.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, uint32_t max = kMaxShipFileBytes);
// Writes the bytes into a new file at path (replacing what was there).
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Saves the ship to path and reads the file back. The caller must not hold WorldLock.
bool ShipFileBytes(Ship& ship, const std::string& path, std::vector<uint8_t>& out);
// A loaded ship's visibility is computed afresh for every block, while a
// ship built block by block keeps what its edits left (a block placed last
// keeps the value it started with). The blocks of live whose visibility a
// load of its file at path would not give, with the value live holds.
std::vector<WireSeenRecord> VisibilityFixes(const Ship& live, const std::string& path);
// A ship as it goes to a client: its file, and the visibility the file's
// load would not give.
struct OutgoingShip {
    std::vector<uint8_t> bytes;
    std::vector<WireSeenRecord> fixes;
};

// The file's bytes as pieces for a ship index.
std::vector<ShipPieceMessage> ShipPieces(uint16_t shipIndex, const std::vector<uint8_t>& bytes);

// A file arriving in pieces, in order.
struct IncomingFile {
    uint32_t expected = 0;
    std::vector<uint8_t> bytes;
    bool Complete() const { return bytes.size() == expected; }
};
// Adds the next piece; false for one that does not continue the file or
// would make it longer than announced.
bool AddFilePiece(IncomingFile& file, uint32_t offset, const std::vector<uint8_t>& piece);
// Writes the bytes to path and loads them into ship (initialised, with a
// root, no other thread walking it). False when they are no ship file.
bool LoadShipBytes(const std::vector<uint8_t>& bytes, const std::string& path, Ship& ship);
