// Multi-cell boxes and random looks.
#include <ctime>

#include <dSFMT.h>

#include "building/placement_rules.h"
#include "world/block_tree.h"

int PlaceBox(Ship& ship, const Block& g, Cell origin, int width, int height, int depth) {
    // A box goes in whole or not at all: a cell beyond the ship's span
    // refuses it like an occupied one.
    Block occupant;
    for (int i = 0; i < width; ++i) {
        for (int j = 0; j < height; ++j) {
            for (int k = 0; k < depth; ++k) {
                const Cell cell{origin.x + i, origin.y + j, origin.z + k};
                if (!ValidCoordinate(cell.x, cell.y, cell.z) || ReadBlock(ship, cell, occupant)) return 0;
            }
        }
    }
    // Consecutive rows are consecutive parts of the larger component, the
    // top row first; once the box is known to be free, a refused single
    // cell does not undo the others.
    int part = 0;
    for (int i = 0; i < width; ++i) {
        for (int j = height - 1; j >= 0; --j) {
            for (int k = 0; k < depth; ++k) {
                Block piece = g;
                piece.Component = OffsetRow(g.Component, part++);
                SetBlockFacing(piece, FacingPlusZ);
                PlaceAt(ship, piece, Cell{origin.x + i, origin.y + j, origin.z + k});
            }
        }
    }
    return 1;
}

VariantPick PickVariant(uint32_t seed, int rows) {
    alignas(16) dsfmt_t random;
    dsfmt_init_gen_rand(&random, seed);
    const double u1 = dsfmt_genrand_open_open(&random);
    const double u2 = dsfmt_genrand_open_open(&random);
    const double u3 = dsfmt_genrand_open_open(&random);
    return VariantPick{static_cast<int>(u1 * rows), static_cast<uint8_t>(u2 * 6 + 1), static_cast<uint8_t>(u3 * 4)};
}

int PlaceRandomVariant(Ship& ship, Block g, Cell target, int rows) {
    const VariantPick pick = PickVariant(static_cast<uint32_t>(std::time(nullptr)), rows);
    g.Component = OffsetRow(g.Component, pick.offset);
    SetBlockFacing(g, pick.facing);
    SetBlockRotation(g, pick.rotation);
    return PlaceAt(ship, g, target);
}
