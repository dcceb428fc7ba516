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
#include "world/ray.h"
#include "world/ship.h"

namespace {

// A light passes at most this many occupied cells.
constexpr int kMaxSteps = 5;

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
    if (path.Chunk->Graphics == nullptr) return LogError("Unallocated graphicblock");
    if (result == LookupEmpty) return LookupEmpty;
    graphic = &path.Chunk->Graphics[index.Block];
    return LookupFound;
}

void MarkChanged(GraphicBlock& graphic) {
    if (HasMeshCaches(graphic)) graphic.GfxFlags |= GfxRebuild;
}

int EntryDistance(int dx, int dy, int dz) {
    return static_cast<int>(ApproxSqrt(static_cast<float>(dx * dx + dy * dy + dz * dz)));
}

// The light reaches offsets whose ApproxSqrt distance is below 16, that is
// squared distances up to 255.
bool WithinRadius(int8_t dx, int8_t dy, int8_t dz) {
    return ApproxSqrt(static_cast<float>(dx * dx + dy * dy + dz * dz)) < 16.0f;
}

// With ExperimentalLight: walks from the cell to the source counting the
// occupied cells passed; false when the light is blocked on the way.
bool TraceSteps(const Ship& ship, int i, int j, int k, int sx, int sy, int sz, uint8_t& steps) {
    const uint16_t from[3] = {static_cast<uint16_t>(i), static_cast<uint16_t>(j), static_cast<uint16_t>(k)};
    const uint16_t to[3] = {static_cast<uint16_t>(sx), static_cast<uint16_t>(sy), static_cast<uint16_t>(sz)};
    Ray ray = CellRay(from, to);
    int n = 0;
    for (;;) {
        int answer = StepCell(ray, ship);
        if (answer == RayAtTarget || answer == RayOutOfSteps) break;
        if (answer != RayHit) continue;
        if (n == kMaxSteps) {
            bool atSource = static_cast<int>(ray.Pos[0]) == sx && static_cast<int>(ray.Pos[1]) == sy &&
                            static_cast<int>(ray.Pos[2]) == sz;
            steps = kMaxSteps;
            return atSource;
        }
        ++n;
    }
    steps = static_cast<uint8_t>(n);
    return true;
}

// Adds one entry to a block's list; a full list keeps the nearer lights:
// the new one replaces the first farther entry among the first eleven, else
// the twelfth.
int AddEntry(GraphicBlock& graphic, const LightEntry& entry) {
    int count = graphic.Lights != nullptr ? graphic.LightCount : 0;
    if (count < MaxLightEntries) {
        void* grown = std::realloc(graphic.Lights, sizeof(LightEntry) * (count + 1));
        if (grown == nullptr) return LogError("Could not allocate light list");
        graphic.Lights = static_cast<LightEntry*>(grown);
        graphic.Lights[count] = entry;
        graphic.LightCount = static_cast<uint8_t>(count + 1);
    } else {
        int d = EntryDistance(entry.Dx, entry.Dy, entry.Dz);
        int slot = MaxLightEntries - 1;
        for (int e = 0; e < MaxLightEntries - 1; ++e) {
            const LightEntry& old = graphic.Lights[e];
            if (EntryDistance(old.Dx, old.Dy, old.Dz) > d) {
                slot = e;
                break;
            }
        }
        graphic.Lights[slot] = entry;
    }
    MarkChanged(graphic);
    return LookupFound;
}

// Removes the first entry with the offset; 6 when none matched.
int RemoveEntry(GraphicBlock& graphic, int dx, int dy, int dz) {
    int count = graphic.Lights != nullptr ? graphic.LightCount : 0;
    if (count == 0) {
        MarkChanged(graphic);
        graphic.LitColour[0] = 0;
        return 6;
    }
    int found = -1;
    for (int e = 0; e < count && found < 0; ++e) {
        const LightEntry& old = graphic.Lights[e];
        if (old.Dx == dx && old.Dy == dy && old.Dz == dz) found = e;
    }
    if (found < 0) return 6;
    for (int e = found; e + 1 < count; ++e) graphic.Lights[e] = graphic.Lights[e + 1];
    graphic.LightCount = static_cast<uint8_t>(count - 1);
    if (graphic.LightCount == 0) {
        std::free(graphic.Lights);
        graphic.Lights = nullptr;
    }
    MarkChanged(graphic);
    return LookupFound;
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
    return result == LookupFound ? AddEntry(*graphic, entry) : result;
}

int RemoveLightEntry(Ship& ship, int dx, int dy, int dz, int x, int y, int z) {
    GraphicBlock* graphic;
    int result = LocateGraphic(ship, x, y, z, graphic);
    return result == LookupFound ? RemoveEntry(*graphic, dx, dy, dz) : result;
}

void CastLight(Ship& ship, int sx, int sy, int sz, const uint8_t colour[3]) {
    bool experimental = GameOptions.experimentalLight != 0;
    ForEachCellInCube(ship, sx, sy, sz, [&](int i, int j, int k, ChunkSlot& chunk, int b) {
        LightEntry entry{static_cast<int8_t>(sx - i), static_cast<int8_t>(sy - j), static_cast<int8_t>(sz - k),
                         colour[0], colour[1], colour[2], 0};
        if (!WithinRadius(entry.Dx, entry.Dy, entry.Dz) || BlockState(chunk.Blocks[b]) == BlockEmpty) return;
        if (chunk.Graphics == nullptr) {
            LogError("Unallocated graphicblock");
            return;
        }
        bool atSource = i == sx && j == sy && k == sz;
        if (experimental && !atSource && !TraceSteps(ship, i, j, k, sx, sy, sz, entry.Steps)) return;
        AddEntry(chunk.Graphics[b], entry);
    });
}

void UncastLight(Ship& ship, int sx, int sy, int sz) {
    ForEachCellInCube(ship, sx, sy, sz, [&](int i, int j, int k, ChunkSlot& chunk, int b) {
        if ((i == sx && j == sy && k == sz) || BlockState(chunk.Blocks[b]) == BlockEmpty) return;
        if (chunk.Graphics == nullptr) {
            LogError("Unallocated graphicblock");
            return;
        }
        RemoveEntry(chunk.Graphics[b], sx - i, sy - j, sz - k);
    });
}

void RecastLight(Ship& ship, int x, int y, int z, const uint8_t colour[3]) {
    UncastLight(ship, x, y, z);
    GraphicBlock* graphic;
    if (LocateGraphic(ship, x, y, z, graphic) == LookupFound) RemoveEntry(*graphic, 0, 0, 0);
    CastLight(ship, x, y, z, colour);
}

void LightAll(Ship& ship) {
    ForEachBlock(ship, [&](const TreeIndex& index, const Block& block, const GraphicBlock*) {
        uint8_t colour[3];
        LightColourOf(block, colour);
        if (colour[0] == 0 && colour[1] == 0 && colour[2] == 0) return;
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        CastLight(ship, x, y, z, colour);
    });
}

void ClearAllLights(Ship& ship) {
    ForEachBlock(ship, [](const TreeIndex&, const Block&, GraphicBlock* graphic) {
        if (graphic == nullptr || graphic->LightCount == 0) return;
        graphic->LightCount = 0;
        graphic->LightId = 0;
        std::free(graphic->Lights);
        graphic->Lights = nullptr;
    });
}
