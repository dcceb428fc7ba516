#include "world/block_tree.h"

namespace {

constexpr uint16_t kCountMask = 0x3ff;

uint16_t& CountWord(ActiveCounts& counts, ActiveKind kind) {
    switch (kind) {
        case KindTemp: return counts.Temp;
        case KindRmv: return counts.Rmv;
        case KindAnim: return counts.Anim;
        case KindDmg: break;
    }
    return counts.Dmg;
}

// Child index from the three digits of one level.
uint16_t ChildIndex(int dx, int dy, int dz) { return static_cast<uint16_t>(dx + 10 * dy + 100 * dz); }

}  // namespace

uint16_t ActiveCount(const ActiveCounts& counts, ActiveKind kind) {
    ActiveCounts copy = counts;
    return CountWord(copy, kind) & kCountMask;
}

void AddActiveCount(ActiveCounts& counts, ActiveKind kind, int delta) {
    uint16_t& word = CountWord(counts, kind);
    word = static_cast<uint16_t>((word & ~kCountMask) | ((word + delta) & kCountMask));
}

void ClearActiveCount(ActiveCounts& counts, ActiveKind kind) {
    uint16_t& word = CountWord(counts, kind);
    word = static_cast<uint16_t>(word & ~kCountMask);
}

TreeIndex SplitCoordinate(uint16_t x, uint16_t y, uint16_t z) {
    // Digits above the thousands are dropped, so 12345 gives the same indices as 2345; the range
    // has to be checked beforehand.
    return TreeIndex{ChildIndex(x / 1000 % 10, y / 1000 % 10, z / 1000 % 10),
                     ChildIndex(x / 100 % 10, y / 100 % 10, z / 100 % 10),
                     ChildIndex(x / 10 % 10, y / 10 % 10, z / 10 % 10), ChildIndex(x % 10, y % 10, z % 10)};
}

void JoinCoordinate(const TreeIndex& index, uint16_t& x, uint16_t& y, uint16_t& z) {
    const uint16_t parts[4] = {index.Mega, index.Super, index.Chunk, index.Block};
    int cx = 0, cy = 0, cz = 0;
    for (uint16_t part : parts) {
        // Appends one decimal digit per level, highest first: indices 1, 2, 603, 54 build x as 1,
        // 12, 123, 1234 and give y 5, z 60.
        cx = cx * 10 + part % 10;
        cy = cy * 10 + (part / 10) % 10;
        cz = cz * 10 + (part / 100) % 10;
    }
    x = static_cast<uint16_t>(cx);
    y = static_cast<uint16_t>(cy);
    z = static_cast<uint16_t>(cz);
}
