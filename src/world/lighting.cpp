#include "world/lighting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/error_log.h"
#include "core/helpers.h"
#include "defs/component.h"
#include "defs/options.h"
#include "world/block.h"
#include "world/block_tree.h"
#include "world/cube_walk.h"
#include "world/light_list.h"
#include "world/light_reach.h"
#include "world/ship.h"
#include "world/world_changes.h"

namespace {

// The block's GraphicBlock, or the lookup code that stops a light operation.
int LocateGraphic(Ship& ship, int x, int y, int z, GraphicBlock*& graphic) {
    graphic = nullptr;
    if (!ValidCoordinate(x, y, z)) {
        std::printf("%i %i %i :", x, y, z);
        return LogError("Block Light attempt outside bounds");
    }
    TreeIndex index = SplitCoordinate(x, y, z);
    TreePath path;
    int result = LocateInTree(ship, index, path);
    if (result < LookupEmpty) return result;
    // This test comes before the empty one, so an empty cell in a Chunk without a graphic array
    // also answers the error code.
    if (path.Chunk->Graphics == nullptr) return LogError("Unallocated graphicblock");
    if (result == LookupEmpty) return LookupEmpty;
    graphic = &path.Chunk->Graphics[index.Block];
    return LookupFound;
}

// The light reaches offsets whose ApproxSqrt distance is below 16, that is
// squared distances up to 255.
bool WithinRadius(int8_t dx, int8_t dy, int8_t dz) {
    // The int8_t products are computed as int, so they cannot overflow. Offset (9, 9, 9) gives 243
    // and is lit; (10, 9, 9) gives 262 and is not.
    return ApproxSqrt(static_cast<float>(dx * dx + dy * dy + dz * dz)) < 16.0f;
}

}  // namespace

void LightColourOf(const Block& block, uint8_t colour[3]) {
    const ComponentDef& row = ComponentRow(block.Component);
    colour[0] = row.lightRed;
    colour[1] = row.lightGreen;
    colour[2] = row.lightBlue;
}

bool IsLightSource(const Block& block) {
    uint8_t colour[3];
    LightColourOf(block, colour);
    return colour[0] != 0 || colour[1] != 0 || colour[2] != 0;
}

int AddLightEntry(Ship& ship, const LightEntry& entry, int x, int y, int z) {
    GraphicBlock* graphic;
    int result = LocateGraphic(ship, x, y, z, graphic);
    return result == LookupFound ? AddListEntry(*graphic, entry) : result;
}

int RemoveLightEntry(Ship& ship, int dx, int dy, int dz, int x, int y, int z) {
    GraphicBlock* graphic;
    int result = LocateGraphic(ship, x, y, z, graphic);
    return result == LookupFound ? RemoveListEntry(*graphic, dx, dy, dz) : result;
}

void CastLight(Ship& ship, int sx, int sy, int sz, const uint8_t colour[3]) {
    if (GameOptions.experimentalLight != 0) {
        CastShadowedLight(ship, sx, sy, sz, colour);
        return;
    }
    ForEachCellInCube(ship, sx, sy, sz, [&](int i, int j, int k, ChunkSlot& chunk, int b) {
        // The offset points from the lit block to the source: a source at x 100 gives the block at
        // x 97 a Dx of 3.
        LightEntry entry{static_cast<int8_t>(sx - i),
                         static_cast<int8_t>(sy - j),
                         static_cast<int8_t>(sz - k),
                         colour[0],
                         colour[1],
                         colour[2],
                         0};
        if (!WithinRadius(entry.Dx, entry.Dy, entry.Dz) || BlockState(chunk.Blocks[b]) == BlockEmpty) return;
        if (chunk.Graphics == nullptr) {
            LogError("Unallocated graphicblock");
            return;
        }
        AddListEntry(chunk.Graphics[b], entry);
    });
}

void UncastLight(Ship& ship, int sx, int sy, int sz) {
    ForEachCellInCube(ship, sx, sy, sz, [&](int i, int j, int k, ChunkSlot& chunk, int b) {
        // No radius test is needed here: where the light never reached, RemoveListEntry finds no
        // match and its answer is ignored. The source's own cell is skipped, so an entry with
        // offset (0, 0, 0) stays.
        if ((i == sx && j == sy && k == sz) || BlockState(chunk.Blocks[b]) == BlockEmpty) return;
        if (chunk.Graphics == nullptr) {
            LogError("Unallocated graphicblock");
            return;
        }
        RemoveListEntry(chunk.Graphics[b], sx - i, sy - j, sz - k);
    });
}

void ClearAllLights(Ship& ship) {
    NoteWorldChange();
    ForEachBlock(ship, [](const TreeIndex&, const Block&, GraphicBlock* graphic) {
        if (graphic == nullptr || graphic->LightCount == 0) return;
        graphic->LightCount = 0;
        graphic->LightId = 0;
        // FreeChunk later frees Lights again along with the Chunk, so the pointer must be null
        // after this.
        std::free(graphic->Lights);
        graphic->Lights = nullptr;
    });
}
