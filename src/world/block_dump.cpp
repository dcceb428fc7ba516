/*
 * Prints one block to standard output for diagnosis, from its tree indices and record to its
 * lights, counts and visibility. A lookup first turns the coordinate into a path through the tree
 * plus the matching GraphicBlock, logging which level was absent if it fails. The printing then
 * reads through those pointers, which belong to the tree, so the tree must not change meanwhile.
 */
#include "world/block_dump.h"

#include <cstdio>

#include "core/error_log.h"
#include "world/block_tree.h"
#include "world/graphic_block.h"
#include "world/ship.h"

namespace {

const char* VisibilityName(Visibility visibility) {
    switch (visibility) {
        case Visible: return "Visible";
        case NotVisible: return "NotVisible";
        case MaybeVisible: return "MaybeVisible";
        case ErrorVisible: break;
    }
    return "ErrorVisible ";
}

// Finds the block and its GraphicBlock, logging what is missing.
bool FindForDump(const Ship& ship, int x, int y, int z, TreePath& path, GraphicBlock*& graphic) {
    // Must come before SplitCoordinate, whose parameters are uint16_t: an x of -1 would turn into
    // 65535 and quietly select the digits 5535.
    if (!ValidCoordinate(x, y, z)) {
        std::printf("%i %i %i :", x, y, z);
        return LogError("Out of bounds. That's not good. What did you do?");
    }
    TreeIndex index = SplitCoordinate(x, y, z);
    switch (LocateInTree(ship, index, path)) {
        case LookupNoMegaChunk: return LogError("No MegaChunk");
        case LookupNoSuperChunk: return LogError("No SuperChunk");
        case LookupNoChunk: return LogError("No Chunk");
        case LookupEmpty: return LogError("Damage wrong");
        // Only LookupFound remains here, so all four pointers in path are set.
        default: break;
    }
    if (path.Chunk->Graphics == nullptr) return LogError("Graphic block unallocated");
    graphic = &path.Chunk->Graphics[index.Block];
    return true;
}

void PrintLights(const GraphicBlock& graphic) {
    if (graphic.Lights == nullptr) return;
    std::printf("Light: %i %i \n", graphic.LightCount, graphic.LightId);
    std::printf("X  Y  Z : R  G  B \n");
    for (int e = 0; e < graphic.LightCount; ++e) {
        const LightEntry& entry = graphic.Lights[e];
        std::printf("%i %i %i : %i %i %i \n", entry.Dx, entry.Dy, entry.Dz, entry.R, entry.G, entry.B);
    }
}

void PrintCounts(const Ship& ship, const TreePath& path) {
    static constexpr struct {
        const char* format;
        ActiveKind kind;
    } kRows[4] = {{"Temp: %i   %i   %i    %i \n", KindTemp},
                  {"Anim: %i   %i   %i    %i \n", KindAnim},
                  {"Dmg:  %i   %i   %i    %i \n", KindDmg},
                  {"Rmv:  %i   %i   %i    %i \n", KindRmv}};
    std::printf("     Ship Mega Super Chunk \n");
    for (const auto& row : kRows) {
        // The columns count different things: blocks in the Chunk column, active child slots in
        // the other three. Seven blocks of a kind sharing one Chunk, with no others in the ship,
        // print as 1 1 1 7.
        std::printf(row.format, ActiveCount(ship.Counts, row.kind), ActiveCount(path.Mega->Counts, row.kind),
                    ActiveCount(path.Super->Counts, row.kind), ActiveCount(path.Chunk->Counts, row.kind));
    }
}

}  // namespace

void DumpBlock(Ship& ship, int x, int y, int z) {
    TreePath path;
    GraphicBlock* graphic = nullptr;
    if (!FindForDump(ship, x, y, z, path, graphic)) return;
    const Block& block = *path.Cell;
    // For x 1234, y 5, z 60 the indices print as 1 2 603 54.
    TreeIndex index = SplitCoordinate(x, y, z);
    std::printf("%ix, %iy, %iz : ", x, y, z);
    std::printf("%i %i %i %i \n", index.Mega, index.Super, index.Chunk, index.Block);
    std::printf("M  C  D  R \n");
    std::printf("%i %i %i %i \n", block.Material, block.Component, BlockState(block), BlockFacing(block));
    if (graphic->Damage != nullptr) LogInfo("Block has Damage Array");
    std::printf("#  ID \n");
    if (HasMeshCaches(*graphic)) std::printf("Cache: %i %i \n", graphic->MeshCount[MeshFineOpaque], graphic->CacheId);
    PrintLights(*graphic);
    // Temperature is held in quarter units, so a stored 10 prints as 2.500000.
    std::printf("Temp: %f \n", block.Temperature * 0.25);
    std::printf("*Checks*\n");
    std::printf("TempUnStable: %i \n", BlockTempUnstable(block) ? 1 : 0);
    PrintCounts(ship, path);
    std::printf("%s\n", VisibilityName(GetVisibility(*graphic)));
    std::fflush(stdout);
}
