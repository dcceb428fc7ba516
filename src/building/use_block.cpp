#include "building/use_block.h"

#include <algorithm>
#include <vector>

#include "building/edit_history.h"
#include "building/placement.h"
#include "building/usable_rows.h"
#include "defs/component.h"
#include "world/block_access.h"
#include "world/ship_list.h"

namespace {

// One door on its way: the rows still to show, the next first.
struct DoorMotion {
    uint16_t shipIndex;
    Cell cell;
    uint16_t showing;            // the row the cell holds now
    std::vector<uint16_t> rows;  // still to come
    double due;                  // when the next row shows
};

std::vector<DoorMotion> Motions;  // main thread only

Ship* ShipAt(uint16_t shipIndex) { return shipIndex < WorldShips.Count ? &WorldShips.Ships[shipIndex] : nullptr; }

// Writes the next row of a motion; false when it is over (or the cell no
// longer holds the door, then it stops there).
bool Step(DoorMotion& motion) {
    Ship* ship = ShipAt(motion.shipIndex);
    if (ship == nullptr || motion.rows.empty()) return false;
    Block block{};
    const Cell c = motion.cell;
    if (GetBlock(*ship, c.x, c.y, c.z, block) != LookupFound || block.Component != motion.showing) return false;
    block.Component = motion.rows.front();
    motion.rows.erase(motion.rows.begin());
    PlaceBlock(*ship, block, c.x, c.y, c.z);
    motion.showing = block.Component;
    return !motion.rows.empty();
}

std::vector<DoorMotion>::iterator MotionAt(uint16_t shipIndex, Cell cell) {
    return std::find_if(Motions.begin(), Motions.end(), [&](const DoorMotion& m) {
        return m.shipIndex == shipIndex && m.cell.x == cell.x && m.cell.y == cell.y && m.cell.z == cell.z;
    });
}

// The history holds doors at rest: a use is one step from the row the door
// was coming to rest at to the row it will rest at now.
void RecordDoorUse(const Ship& ship, uint16_t shipIndex, Cell cell, const std::vector<uint16_t>& rows) {
    CellState before = ReadCellState(ship, cell.x, cell.y, cell.z), after = before;
    const auto moving = MotionAt(shipIndex, cell);
    if (moving != Motions.end() && moving->showing == before.component && !moving->rows.empty())
        before.component = moving->rows.back();
    if (!rows.empty()) after.component = rows.back();
    const CellChange change{static_cast<uint16_t>(cell.x), static_cast<uint16_t>(cell.y), static_cast<uint16_t>(cell.z),
                            before, after};
    RecordEditStep(EditStep{shipIndex, {change}, {}});
}

void StartDoor(const Ship& ship, uint16_t shipIndex, Cell cell, uint16_t row, double now) {
    DoorMotion motion{shipIndex, cell, row, DoorRows(row), now};
    RecordDoorUse(ship, shipIndex, cell, motion.rows);
    const auto moving = MotionAt(shipIndex, cell);
    if (moving != Motions.end()) Motions.erase(moving);
    if (Step(motion)) {
        motion.due = now + kDoorStageSeconds;
        Motions.push_back(std::move(motion));
    }
}

}  // namespace

bool UseBlock(uint16_t shipIndex, Cell cell, double now) {
    Ship* ship = ShipAt(shipIndex);
    Block block{};
    if (ship == nullptr || !ValidCoordinate(cell.x, cell.y, cell.z) ||
        GetBlock(*ship, cell.x, cell.y, cell.z, block) != LookupFound)
        return false;
    if (DoorBase(block.Component) != 0) {
        StartDoor(*ship, shipIndex, cell, block.Component, now);
        return true;
    }
    const uint16_t other = LampSwitchRow(block.Component);
    if (other == 0) return false;
    block.Component = other;
    BeginEditStep(shipIndex);
    PlaceBlock(*ship, block, cell.x, cell.y, cell.z);
    EndEditStep();
    return true;
}

void AdvanceDoors(double now) {
    for (size_t i = 0; i < Motions.size();) {
        DoorMotion& motion = Motions[i];
        if (now < motion.due) {
            ++i;
        } else if (Step(motion)) {
            motion.due = now + kDoorStageSeconds;
            ++i;
        } else {
            Motions.erase(Motions.begin() + static_cast<long>(i));
        }
    }
}

bool DoorsMoving() { return !Motions.empty(); }

void StopDoors() { Motions.clear(); }
