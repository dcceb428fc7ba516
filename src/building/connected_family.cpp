// Connected structures (conduits, pipes, girders, cables): a new piece
// takes its look from its member neighbours, and the pieces around it are
// re-shaped in turn, depth first, up to three steps away.
#include <cstdlib>
#include <ctime>

#include "building/placement_rules.h"
#include "defs/component.h"

namespace {

constexpr int kMaxDepth = 3;
constexpr int kFamilySpan = 10;  // codes F to F + 9 are members of family F

// What the neighbour scan found around a piece.
struct Surroundings {
    Block work;          // the piece's flags with the facing of the last member neighbour
    int members = 0;     // member neighbours
    int axes = 0;        // bit a: a member lies on axis a
    int directions = 0;  // bit d: a member lies in direction d
    int walls = 0;       // wall neighbours (families 20 and 40 only)
};

bool IsWall(uint16_t row) { return KeywordIs(row, "airlock") || KeywordIs(row, "door") || KeywordIs(row, "plating"); }

uint8_t MemberFacing(int family, int direction) {
    constexpr uint8_t kFamily20[kDirectionCount] = {4, 4, 2, 2, 1, 1};
    constexpr uint8_t kFamily340[kDirectionCount] = {4, 6, 2, 5, 1, 3};
    if (family == 20) return kFamily20[direction];
    if (family == 340) return kFamily340[direction];
    return kDirectionFacing[direction];
}

bool OneAxis(const Surroundings& around) {
    return around.axes == 0 || around.axes == 1 || around.axes == 2 || around.axes == 4;
}

bool Straight(const Surroundings& around) { return around.members == 2 && OneAxis(around); }

// Seeded per cell and second, so pieces placed together look alike only by chance.
int DrawRandom(Cell cell) {
    std::srand(static_cast<unsigned>(std::time(nullptr) + cell.x + cell.y + cell.z));
    return std::rand();
}

Block WithFacing(Block flags, uint8_t facing) {
    SetBlockFacing(flags, facing);
    return flags;
}

// Family 20: three straight looks, a junction piece and a walled-in piece.
int ShapeFamily20(Ship& ship, uint16_t row, Cell cell, int depth, const Surroundings& around) {
    const uint16_t code = ComponentCode(row);
    const uint16_t first = OffsetRow(row, 20 - code);
    Block piece = around.work;
    if (around.walls >= 4) {
        piece = WithFacing(piece, 1);
        piece.Component = code >= 20 && code <= 23 ? OffsetRow(first, 4) : row;
    } else if (around.members >= 1 && !Straight(around)) {
        piece = WithFacing(piece, 1);
        piece.Component = code >= 20 && code <= 22 ? OffsetRow(first, 3) : row;
    } else if (depth >= 1 && code != 23) {
        piece.Component = row;
    } else {
        piece.Component = OffsetRow(first, DrawRandom(cell) % 3);
    }
    return PlaceAt(ship, piece, cell);
}

// Corner pieces of family 40 by their two member directions.
bool CornerTurn(int directions, uint8_t& facing, uint8_t& rotation) {
    struct Corner {
        int a, b;
        uint8_t facing, rotation;
    };
    constexpr Corner kCorners[] = {
        {0, 2, 6, 3}, {0, 3, 6, 1}, {0, 4, 6, 0}, {0, 5, 6, 2}, {1, 2, 4, 1}, {1, 3, 4, 3},
        {1, 4, 4, 2}, {1, 5, 4, 0}, {2, 4, 3, 3}, {2, 5, 1, 1}, {3, 4, 2, 1}, {3, 5, 2, 3},
    };
    for (const Corner& corner : kCorners) {
        if (directions == ((1 << corner.a) | (1 << corner.b))) {
            facing = corner.facing;
            rotation = corner.rotation;
            return true;
        }
    }
    return false;
}

// Family 40: two straight looks, an end, a junction, a valve that keeps its
// shape, a walled-in piece and a corner.
int ShapeFamily40(Ship& ship, uint16_t row, Cell cell, const Surroundings& around) {
    const uint16_t code = ComponentCode(row);
    if (code == 44) return 1;
    const uint16_t first = OffsetRow(row, ComponentRow(row).variantOffset);
    Block piece = around.work;
    uint8_t facing = FacingMinusZ, rotation = 0;
    if (around.walls >= 4 && around.members <= 2) {
        piece.Component = OffsetRow(first, 5);
    } else if (around.walls >= 4 || around.members >= 3) {
        piece = WithFacing(piece, 1);
        piece.Component = OffsetRow(first, 3);
    } else if (around.members <= 1) {
        piece.Component = code == 42 ? row : OffsetRow(first, 2);
    } else if (Straight(around)) {
        piece.Component = OffsetRow(first, DrawRandom(cell) % 2);
    } else if (CornerTurn(around.directions, facing, rotation)) {
        piece.Component = OffsetRow(first, 6);
        SetBlockFacing(piece, facing);
        SetBlockRotation(piece, rotation);
    }
    return PlaceAt(ship, piece, cell);
}

// Family 310: a beam, two end looks and a node where beams meet.
int ShapeFamily310(Ship& ship, uint16_t row, Cell cell, const Surroundings& around) {
    const uint16_t code = ComponentCode(row);
    const uint16_t first = OffsetRow(row, 310 - code);
    uint16_t result = row;
    if (around.members <= 1) {
        if (code != 311 && code != 312) {
            result = OffsetRow(code == 313 ? first : row, 1 + DrawRandom(cell) % 2);
        }
    } else if (around.members == 2) {
        if (code >= 311 && code <= 313) result = first;
    }
    Block piece = around.work;
    const uint16_t shaped = ComponentCode(result);
    if (!OneAxis(around)) {
        piece = WithFacing(piece, 1);
        if (shaped >= 310 && shaped <= 312) result = OffsetRow(first, 3);
    } else if (shaped == 313) {
        result = first;
    }
    piece.Component = result;
    return PlaceAt(ship, piece, cell);
}

// Family 340: a cable, three end looks and a junction box.
int ShapeFamily340(Ship& ship, uint16_t row, Cell cell, const Surroundings& around) {
    const uint16_t code = ComponentCode(row);
    const uint16_t first = OffsetRow(row, 340 - code);
    uint16_t result = row;
    if (around.members <= 1) {
        if (code < 342 || code > 344) result = OffsetRow(row, 1 + DrawRandom(cell) % 3);
    } else if (around.members == 2) {
        if (code > 340) result = first;
    }
    Block piece = around.work;
    const uint16_t shaped = ComponentCode(result);
    if (!OneAxis(around)) {
        piece = WithFacing(piece, 1);
        if (shaped < 344) result = OffsetRow(first, 4);
    } else if (shaped == 344) {
        result = first;
    }
    piece.Component = result;
    return PlaceAt(ship, piece, cell);
}

}  // namespace

int PlaceConnected(Ship& ship, int family, Block flags, uint16_t row, Cell cell, int depth) {
    if (depth > kMaxDepth) return 0;
    if (depth == 0) {
        // The neighbours re-shape against the new piece, so it goes in first.
        Block piece = flags;
        piece.Component = row;
        PlaceAt(ship, piece, cell);
    }
    Surroundings around;
    around.work = flags;
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        const Cell next = Neighbour(cell, direction);
        Block neighbour;
        if (!ReadBlock(ship, next, neighbour)) continue;
        const int code = ComponentCode(neighbour.Component);
        if (code >= family && code < family + kFamilySpan) {
            SetBlockFacing(around.work, MemberFacing(family, direction));
            PlaceConnected(ship, family, neighbour, neighbour.Component, next, depth + 1);
            ++around.members;
            around.axes |= 1 << DirectionAxis(direction);
            around.directions |= 1 << direction;
        } else if ((family == 20 || family == 40) && IsWall(neighbour.Component)) {
            ++around.walls;
        }
    }
    switch (family) {
        case 20: return ShapeFamily20(ship, row, cell, depth, around);
        case 40: return ShapeFamily40(ship, row, cell, around);
        case 310: return ShapeFamily310(ship, row, cell, around);
        default: return ShapeFamily340(ship, row, cell, around);
    }
}
