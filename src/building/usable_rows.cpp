#include "building/usable_rows.h"

#include "building/placement_rules.h"
#include "defs/component.h"

namespace {

bool IsDoorKeyword(uint16_t row) { return KeywordIs(row, "door") || KeywordIs(row, "airlock"); }

// The door's stages: its base row and the rows after it that point back.
int StageCount(uint16_t base) {
    int count = 1;
    while (base + count < ComponentEnd && ComponentRow(base + count).variantOffset == -count) ++count;
    return count;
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
