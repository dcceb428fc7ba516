#include "world/visibility.h"

#include "defs/component.h"
#include "defs/material.h"
#include "world/block_reads.h"
#include "world/block_tree.h"
#include "world/graphic_block.h"
#include "world/ship.h"
#include "world/world_changes.h"

namespace {

// How much a face neighbour hides of the block.
enum NeighbourClass { ShowsThrough = 0, MightShow = 1, Hides = 2 };

// Components whose model fills every face of the cell.
bool FullFaceCode(int code) {
    if (code == 2 || code == 24 || code == 90 || code == 91 || code == 900) return true;
    return (code >= 10 && code <= 14) || (code >= 60 && code <= 69) || (code >= 200 && code <= 219) ||
           (code >= 320 && code <= 329) || (code >= 400 && code <= 459) || (code >= 760 && code <= 769);
}

NeighbourClass Classify(const Ship& ship, int x, int y, int z) {
    // Past the edge of the ship's space is open space: a block at the edge
    // is seen from there, and it is no error to look.
    if (!ValidCoordinate(x, y, z)) return ShowsThrough;
    TreeIndex index = SplitCoordinate(x, y, z);
    TreePath path;
    if (LocateInTree(ship, index, path) != LookupFound) return ShowsThrough;
    const Block& block = *path.Cell;
    if (SeeThroughCode(ComponentRow(block.Component).code)) return ShowsThrough;
    if (BlockState(block) == BlockDamaged || MaterialRow(block.Material).opacity != 255) return MightShow;
    const GraphicBlock* graphic = path.Chunk->Graphics != nullptr ? &path.Chunk->Graphics[index.Block] : nullptr;
    if ((graphic != nullptr && GetVisibility(*graphic) == NotVisible) || HidesSight(block)) return Hides;
    return MightShow;
}

}  // namespace

bool HidesSight(const Block& block) {
    return BlockState(block) == BlockWhole && MaterialRow(block.Material).opacity == 255 &&
           FullFaceCode(ComponentRow(block.Component).code);
}

bool SeeThroughCode(int code) { return code == 21 || code == 22 || code == 330 || code == 550; }

void UpdateVisibility(Ship& ship, int x, int y, int z) {
    Block* block;
    GraphicBlock* graphic;
    if (!ValidCoordinate(x, y, z)) {
        Block ignored{};
        GetBlock(ship, x, y, z, ignored);
        return;
    }
    if (!LocateBlock(ship, x, y, z, block, graphic)) return;
    static constexpr int kFaces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    bool allHide = true, noneShows = true;
    for (const auto& f : kFaces) {
        NeighbourClass c = Classify(ship, x + f[0], y + f[1], z + f[2]);
        allHide = allHide && c == Hides;
        noneShows = noneShows && c != ShowsThrough;
    }
    NoteWorldChange();
    SetVisibility(*graphic, allHide ? NotVisible : noneShows ? MaybeVisible : Visible);
    MarkAroundForRebuild(ship, x, y, z);
}
