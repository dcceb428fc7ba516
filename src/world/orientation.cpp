/*
 * Turns block-local sub-voxels into model indices and back for the 24 combinations of facing and
 * rotation. Both directions rest on kMapping: Build folds its rows into affine Orientations at
 * compile time for the forward lookups, and LocalFromModel reads the same row directly for the
 * inverse, so editing a row changes both together.
 */
#include "world/orientation.h"

namespace {

// Each of u, v, w names a block-local axis (0 x, 1 y, 2 z), plus 3 when the
// axis runs backwards (15 - coordinate).
constexpr int X = 0, Y = 1, Z = 2, NX = 3, NY = 4, NZ = 5;

constexpr int kMapping[6][4][3] = {
    {{Y, Z, X}, {NX, Z, Y}, {NY, Z, NX}, {X, Z, NY}},      // facing 1, -z
    {{NZ, Y, X}, {X, Y, Z}, {Z, Y, NX}, {NX, Y, NZ}},      // facing 2, -y
    {{Y, NZ, NX}, {NX, NZ, NY}, {NY, NZ, X}, {X, NZ, Y}},  // facing 3, +z
    {{Y, X, NZ}, {Z, X, Y}, {NY, X, Z}, {NZ, X, NY}},      // facing 4, -x
    {{Z, NY, X}, {NX, NY, Z}, {NZ, NY, NX}, {X, NY, NZ}},  // facing 5, +y
    {{Y, NX, Z}, {Z, NX, NY}, {NY, NX, NZ}, {NZ, NX, Y}},  // facing 6, +x
};

constexpr int kWeight[3] = {1, 16, 256};

// Row {NX, Z, Y} (facing 1, rotation 1) gives Base 15, StepX -1, StepY 256 and StepZ 16, so
// sub-voxel (3, 2, 1) shows 15 - 3 + 512 + 16 = 540.
constexpr Orientation Build(const int (&uvw)[3]) {
    Orientation o{0, 0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        int axis = uvw[c] % 3;
        int step = uvw[c] >= 3 ? -kWeight[c] : kWeight[c];
        if (uvw[c] >= 3) o.Base += 15 * kWeight[c];
        if (axis == X) o.StepX = step;
        if (axis == Y) o.StepY = step;
        if (axis == Z) o.StepZ = step;
    }
    return o;
}

struct Table {
    Orientation entries[6][4];
    constexpr Table() : entries{} {
        for (int f = 0; f < 6; ++f)
            for (int r = 0; r < 4; ++r) entries[f][r] = Build(kMapping[f][r]);
    }
};

constexpr Table kTable;

}  // namespace

bool GetOrientation(int facing, int rotation, Orientation& out) {
    if (facing < 1 || facing > 6) return false;
    // The mask wraps rotation into 0 to 3, so 4 acts as 0.
    out = kTable.entries[facing - 1][rotation & 3];
    return true;
}

int OrientedModelIndex(int facing, int rotation, int x, int y, int z) {
    Orientation o;
    if (!GetOrientation(facing, rotation, o)) return -1;
    return o.Base + o.StepX * x + o.StepY * y + o.StepZ * z;
}

bool LocalFromModel(int facing, int rotation, int modelIndex, int& x, int& y, int& z) {
    if (facing < 1 || facing > 6) return false;
    const int(&uvw)[3] = kMapping[facing - 1][rotation & 3];
    const int model[3] = {modelIndex & 15, (modelIndex >> 4) & 15, (modelIndex >> 8) & 15};
    int local[3] = {0, 0, 0};
    // For index 540 at facing 1, rotation 1, model (12, 1, 2) gives x = 15 - 12 = 3, z = 1 and y =
    // 2.
    for (int c = 0; c < 3; ++c) local[uvw[c] % 3] = uvw[c] >= 3 ? 15 - model[c] : model[c];
    x = local[0];
    y = local[1];
    z = local[2];
    return true;
}
