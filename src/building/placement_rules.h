// The shape rules behind DispatchPlacement, shared by the placement modules
// and nothing else. Cells are ship coordinates; G is the working template
// (Facing 1 when the build block asked for automatic facing).
#pragma once

#include <cstdint>

#include "world/block.h"

struct Ship;

struct Cell {
    int x, y, z;
};

// The six face directions in the order every scan uses: +x, -x, +y, -y, +z, -z.
constexpr int kDirectionCount = 6;
constexpr Cell kDirectionSteps[kDirectionCount] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
// The facing of each direction.
constexpr uint8_t kDirectionFacing[kDirectionCount] = {FacingPlusX,  FacingMinusX, FacingPlusY,
                                                       FacingMinusY, FacingPlusZ,  FacingMinusZ};

inline Cell Neighbour(Cell cell, int direction) {
    const Cell step = kDirectionSteps[direction];
    return Cell{cell.x + step.x, cell.y + step.y, cell.z + step.z};
}
// 0 for x, 1 for y, 2 for z.
inline int DirectionAxis(int direction) { return direction / 2; }

// The code and keyword of a component row (row 0's for a row past the table).
uint16_t ComponentCode(uint16_t row);
bool KeywordIs(uint16_t row, const char* keyword);
// The row k places after row, or row itself when that would leave the
// loaded table: a components file short of a family's members places the
// piece unshaped rather than a block of no component.
uint16_t OffsetRow(uint16_t row, int k);

// The block at a cell, or false when the cell holds none. The record is
// zeroed first, so fields GetBlock leaves alone are 0.
bool ReadBlock(const Ship& ship, Cell cell, Block& out);
int PlaceAt(Ship& ship, const Block& block, Cell cell);

// Facing rules. Each ends in one placement and answers its result.
int PlaceAimedFace(Ship& ship, Block g, Cell target, Cell aimed);
int FaceCamera(Ship& ship, Block g, Cell target, const int eye[3]);
int AlignToNeighbours(Ship& ship, Block g, Cell target, Cell aimed, const int eye[3]);

// Multi-cell and random shapes.
int PlaceBox(Ship& ship, const Block& g, Cell origin, int width, int height, int depth);
// The component offset (0 to rows - 1), facing (1 to 6) and rotation (0 to 3)
// of a random variant drawn from seed.
struct VariantPick {
    int offset;
    uint8_t facing;
    uint8_t rotation;
};
VariantPick PickVariant(uint32_t seed, int rows);
int PlaceRandomVariant(Ship& ship, Block g, Cell target, int rows);
int ShapePlating(Ship& ship, Block g, Cell target);

// One piece of a connected family (base code 20, 40, 310 or 340) with the
// pieces around it re-shaped, at most three steps away.
int PlaceConnected(Ship& ship, int family, Block flags, uint16_t row, Cell cell, int depth);
