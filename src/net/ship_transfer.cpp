#include "net/ship_transfer.h"

#include <algorithm>

#include "core/platform.h"
#include "io/ship_file.h"
#include "world/block_tree.h"
#include "world/graphic_block.h"
#include "world/ship.h"

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, uint32_t max) {
    FileKind kind;
    uint64_t size = 0;
    const int fd = PlatformOpenRegularFile(path.c_str(), kind, size);
    if (fd < 0 || size > max) {
        if (fd >= 0) PlatformCloseFile(fd);
        return false;
    }
    out.clear();
    uint8_t buffer[65536];
    long long got;
    while ((got = PlatformReadFile(fd, buffer, sizeof buffer)) > 0 && out.size() + got <= max)
        out.insert(out.end(), buffer, buffer + got);
    PlatformCloseFile(fd);
    return got == 0;
}

bool ShipFileBytes(Ship& ship, const std::string& path, std::vector<uint8_t>& out) {
    return SaveShipFile(ship, path.c_str()) && ReadFileBytes(path, out);
}

std::vector<WireSeenRecord> VisibilityFixes(const Ship& live, const std::string& path) {
    std::vector<WireSeenRecord> fixes;
    Ship loaded{};
    InitShip(loaded);
    if (!CreateRoot(loaded) || !LoadShipFile(loaded, path.c_str())) {
        FreeShip(loaded);
        return fixes;
    }
    ForEachBlock(live, [&](const TreeIndex& index, const Block&, const GraphicBlock* graphic) {
        if (graphic == nullptr) return;
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        TreePath path;
        const bool found = LocateInTree(loaded, index, path) == LookupFound && path.Chunk->Graphics != nullptr;
        const uint8_t want = GetVisibility(*graphic);
        if (!found || GetVisibility(path.Chunk->Graphics[index.Block]) != want)
            fixes.push_back(WireSeenRecord{x, y, z, want});
    });
    FreeShip(loaded);
    return fixes;
}

std::vector<ShipPieceMessage> ShipPieces(uint16_t shipIndex, const std::vector<uint8_t>& bytes) {
    std::vector<ShipPieceMessage> pieces;
    for (size_t at = 0; at < bytes.size(); at += kMaxPieceBytes) {
        const size_t end = std::min(bytes.size(), at + kMaxPieceBytes);
        pieces.push_back(
            ShipPieceMessage{shipIndex, static_cast<uint32_t>(at), {bytes.begin() + at, bytes.begin() + end}});
    }
    return pieces;
}

bool AddFilePiece(IncomingFile& file, uint32_t offset, const std::vector<uint8_t>& piece) {
    if (offset != file.bytes.size() || piece.size() > file.expected - file.bytes.size()) return false;
    file.bytes.insert(file.bytes.end(), piece.begin(), piece.end());
    return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    PlatformRemoveFile(path.c_str());
    const int fd = PlatformCreateFile(path.c_str());
    if (fd < 0) return false;
    const bool written = PlatformWriteFile(fd, bytes.data(), bytes.size());
    return PlatformCloseFile(fd) && written;
}

bool LoadShipBytes(const std::vector<uint8_t>& bytes, const std::string& path, Ship& ship) {
    const bool loaded = WriteFileBytes(path, bytes) && LoadShipFile(ship, path.c_str());
    PlatformRemoveFile(path.c_str());
    return loaded;
}
