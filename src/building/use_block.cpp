#include "building/use_block.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "building/placement.h"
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

bool IsDoorKeyword(uint16_t row) { return KeywordIs(row, "door") || KeywordIs(row, "airlock"); }

// The door's stages: its base row and the rows after it that point back.
int StageCount(uint16_t base) {
    int count = 1;
    while (base + count < ComponentEnd && ComponentRow(base + count).variantOffset == -count) ++count;
    return count;
}

Ship* ShipAt(uint16_t shipIndex) { return shipIndex < WorldShips.Count ? &WorldShips.Ships[shipIndex] : nullptr; }

// The rows a door shows from its stage: opening runs to the middle stage,
// closing on through the rest and back to the base.
std::vector<uint16_t> DoorRows(uint16_t row) {
    const uint16_t base = DoorBase(row);
    const int count = StageCount(base), open = count / 2, stage = row - base;
    std::vector<uint16_t> rows;
    if (DoorOpen(row)) {
        for (int s = open + 1; s < count; ++s) rows.push_back(static_cast<uint16_t>(base + s));
        rows.push_back(base);
    } else {
        for (int s = stage < open ? stage + 1 : 1; s <= open; ++s) rows.push_back(static_cast<uint16_t>(base + s));
    }
    return rows;
}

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

uint16_t DoorBase(uint16_t row) {
    if (row == 0 || row >= ComponentEnd) return 0;
    const int base = row + ComponentRow(row).variantOffset;
    if (base <= 0 || base >= ComponentEnd || !IsDoorKeyword(static_cast<uint16_t>(base))) return 0;
    return row - base < StageCount(static_cast<uint16_t>(base)) ? static_cast<uint16_t>(base) : 0;
}

bool DoorOpen(uint16_t row) {
    const uint16_t base = DoorBase(row);
    if (base == 0) return false;
    const int stage = row - base;
    return stage >= 1 && stage <= StageCount(base) / 2;
}

uint16_t LampSwitchRow(uint16_t row) {
    if (row == 0 || row >= ComponentEnd) return 0;
    if (KeywordIs(row, "lampoff")) {
        const int lit = row + ComponentRow(row).variantOffset;
        return lit > 0 && lit < ComponentEnd ? static_cast<uint16_t>(lit) : 0;
    }
    for (uint16_t off = 1; off < ComponentEnd; ++off)
        if (KeywordIs(off, "lampoff") && off + ComponentRow(off).variantOffset == row) return off;
    return 0;
}

bool SameBlockInUse(const CellState& a, const CellState& b) {
    if (a == b) return true;
    if (a.flags != b.flags || a.material != b.material) return false;
    const uint16_t door = DoorBase(a.component);
    return (door != 0 && door == DoorBase(b.component)) ||
           (LampSwitchRow(a.component) == b.component && b.component != 0);
}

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
