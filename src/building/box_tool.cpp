#include "building/box_tool.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "building/edit_history.h"
#include "building/placement.h"
#include "building/symmetry.h"
#include "core/error_log.h"
#include "player/player.h"
#include "world/block_reads.h"
#include "world/light_batch.h"

BoxDrag Drag{};

namespace {

Cell CellOf(const uint16_t cell[3]) { return Cell{cell[0], cell[1], cell[2]}; }

// Fill drags run between empty cells in front of the aimed faces, clear
// drags between the aimed blocks.
bool AimCorner(const Player& player, bool fill, Cell& corner) {
    if (player.aimFlags[1] & AimInvalidBit) return false;
    if (fill && player.placeCell[0] == 0) return false;
    corner = CellOf(fill ? player.placeCell : player.hitCell);
    return corner.x != 0;
}

int64_t Volume(Cell lo, Cell hi) { return int64_t{hi.x - lo.x + 1} * (hi.y - lo.y + 1) * (hi.z - lo.z + 1); }

void Order(Cell& from, Cell& to) {
    Cell lo{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)};
    Cell hi{std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)};
    from = lo;
    to = hi;
}

bool BoxAllowed(Cell lo, Cell hi) {
    if (Volume(lo, hi) <= kMaxBoxCells) return true;
    LogWarning("Box too large to fill or clear");
    return false;
}

template <typename Visit>
void ForEachCell(Cell lo, Cell hi, Visit visit) {
    for (int x = lo.x; x <= hi.x; ++x)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int z = lo.z; z <= hi.z; ++z) visit(Cell{x, y, z});
}

}  // namespace

bool StartBoxDrag(const Player& player, bool fill) {
    Cell corner;
    if (!AimCorner(player, fill, corner)) return false;
    const Cell hit = CellOf(player.hitCell);
    std::lock_guard<std::mutex> hold(ToolLock);
    Drag = BoxDrag{true, fill, corner, Cell{corner.x - hit.x, corner.y - hit.y, corner.z - hit.z}};
    return true;
}

void CancelBoxDrag() {
    std::lock_guard<std::mutex> hold(ToolLock);
    Drag.active = false;
}

bool DragCorners(const Player& snapshot, Cell& from, Cell& to, bool& fill) {
    std::lock_guard<std::mutex> hold(ToolLock);
    if (!Drag.active) return false;
    from = Drag.start;
    fill = Drag.fill;
    if (!AimCorner(snapshot, fill, to)) to = from;
    return true;
}

bool EndBoxDrag(const Player& player, Cell& from, Cell& to, Cell& faceStep, bool& fill) {
    if (!DragCorners(player, from, to, fill)) return false;
    std::lock_guard<std::mutex> hold(ToolLock);
    faceStep = Drag.faceStep;
    Drag.active = false;
    return true;
}

int FillBox(Ship& ship, uint16_t shipIndex, const Block& templ, Cell from, Cell to, Cell faceStep, const float eye[3]) {
    Order(from, to);
    if (!BoxAllowed(from, to)) return 0;
    int placed = 0;
    // A shape of several cells goes only where all of them lie in the box.
    int extent[3];
    PlacementExtent(templ.Component, extent);
    BeginLightBatch();
    BeginEditStep(shipIndex);
    ForEachCell(from, to, [&](Cell cell) {
        const Cell aimed{cell.x - faceStep.x, cell.y - faceStep.y, cell.z - faceStep.z};
        if (cell.x + extent[0] - 1 > to.x || cell.y + extent[1] - 1 > to.y || cell.z + extent[2] - 1 > to.z) return;
        if (!ValidCoordinate(aimed.x, aimed.y, aimed.z) || BlockExists(ship, cell.x, cell.y, cell.z)) return;
        placed += PlaceMirrored(ship, templ, cell, aimed, eye);
    });
    EndEditStep();
    EndLightBatch();
    return placed;
}

int ClearBox(Ship& ship, uint16_t shipIndex, Cell from, Cell to) {
    Order(from, to);
    if (!BoxAllowed(from, to)) return 0;
    int removed = 0;
    BeginLightBatch();
    BeginEditStep(shipIndex);
    ForEachCell(from, to, [&](Cell cell) {
        if (RemoveMirrored(ship, cell)) ++removed;
    });
    EndEditStep();
    EndLightBatch();
    return removed;
}
