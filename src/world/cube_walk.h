// Walks the cells of a box of a ship's tree Chunk by Chunk: one tree lookup
// per Chunk instead of one per cell, absent Chunks skipped whole. Lighting
// visits 32 x 32 x 32 cubes on every change, so this is where its time goes.
#pragma once

#include <algorithm>

#include "world/block_tree.h"
#include "world/ship.h"

// Calls visit(x, y, z, chunk, blockIndex) for every cell from lo to hi
// (inclusive, clamped to the ship) whose Chunk exists, x fastest within a
// Chunk as the blocks lie in memory.
template <typename Visit>
void ForEachCellInBox(const Ship& ship, const int lo[3], const int hi[3], Visit visit) {
    int from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        from[a] = std::max(lo[a], 0);
        to[a] = std::min(hi[a], ShipSpan - 1);
        if (from[a] > to[a]) return;
    }
    for (int cz = from[2] / 10 * 10; cz <= to[2]; cz += 10)
        for (int cy = from[1] / 10 * 10; cy <= to[1]; cy += 10)
            for (int cx = from[0] / 10 * 10; cx <= to[0]; cx += 10) {
                TreePath path;
                if (LocateInTree(ship, SplitCoordinate(cx, cy, cz), path) < LookupEmpty) continue;
                ChunkSlot& chunk = *path.Chunk;
                for (int k = std::max(cz, from[2]); k <= std::min(cz + 9, to[2]); ++k)
                    for (int j = std::max(cy, from[1]); j <= std::min(cy + 9, to[1]); ++j)
                        for (int i = std::max(cx, from[0]); i <= std::min(cx + 9, to[0]); ++i)
                            visit(i, j, k, chunk, (i - cx) + 10 * (j - cy) + 100 * (k - cz));
            }
}

// The same over the 32-cell cube around (x, y, z): x - 16 to x + 15 per axis.
template <typename Visit>
void ForEachCellInCube(const Ship& ship, int x, int y, int z, Visit visit) {
    const int lo[3] = {x - 16, y - 16, z - 16};
    const int hi[3] = {x + 15, y + 15, z + 15};
    ForEachCellInBox(ship, lo, hi, visit);
}
