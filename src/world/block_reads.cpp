#include "world/block_reads.h"

#include <cstdio>
#include <cstring>

#include "core/error_log.h"
#include "defs/component.h"
#include "world/block_tree.h"
#include "world/ship.h"

namespace {

// A caller looking outside the span is a programming error worth a line,
// but one such caller must not fill the log every tick.
LogRate getOutOfBoundsRate;

void ReportGetOutOfBounds(int x, int y, int z) {
    if (!LogRateAllows(getOutOfBoundsRate)) return;
    std::printf("%i %i %i :", x, y, z);
    LogError("Block get attempt outside bounds");
}

// Looks a valid coordinate up; answers LookupNoMegaChunk .. LookupFound.
int Locate(const Ship& ship, int x, int y, int z, TreePath& path) {
    return LocateInTree(ship, SplitCoordinate(x, y, z), path);
}

}  // namespace

int GetBlock(const Ship& ship, int x, int y, int z, Block& out) {
    if (!ValidCoordinate(x, y, z)) return ReportGetOutOfBounds(x, y, z), LookupOutOfBounds;
    TreePath path;
    int result = Locate(ship, x, y, z, path);
    if (result != LookupFound) return result;
    const Block& block = *path.Cell;
    out.Material = block.Material;
    out.Component = block.Component;
    SetBlockState(out, BlockState(block));
    SetBlockFacing(out, BlockFacing(block));
    SetBlockRotation(out, BlockRotation(block));
    out.Temperature = block.Temperature;
    return LookupFound;
}

bool BlockInSpace(const Ship& ship, int x, int y, int z) {
    TreePath path;
    return ValidCoordinate(x, y, z) && Locate(ship, x, y, z, path) == LookupFound;
}

bool BlockExists(const Ship& ship, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return ReportGetOutOfBounds(x, y, z), false;
    TreePath path;
    return Locate(ship, x, y, z, path) == LookupFound;
}

int PickBlock(const Ship& ship, int x, int y, int z, Block& out) {
    if (!ValidCoordinate(x, y, z)) return ReportGetOutOfBounds(x, y, z), LookupOutOfBounds;
    TreePath path;
    int result = Locate(ship, x, y, z, path);
    if (result != LookupFound) return result;
    const Block& block = *path.Cell;
    int base = block.Component + ComponentRow(block.Component).variantOffset;
    if (base < 0 || static_cast<size_t>(base) >= ComponentTable.size()) base = block.Component;
    if (std::strcmp(ComponentRow(base).keyword, "debug") == 0) return LookupEmpty;
    out.Material = block.Material;
    out.Component = static_cast<uint16_t>(base);
    out.Temperature = PlacedTemperature;
    SetBlockState(out, BlockWhole);
    return LookupFound;
}

bool LocateBlock(const Ship& ship, int x, int y, int z, Block*& block, GraphicBlock*& graphic) {
    block = nullptr;
    graphic = nullptr;
    TreePath path;
    if (!ValidCoordinate(x, y, z) || Locate(ship, x, y, z, path) != LookupFound) return false;
    if (path.Chunk->Graphics == nullptr) return false;
    block = path.Cell;
    graphic = &path.Chunk->Graphics[SplitCoordinate(x, y, z).Block];
    return true;
}
