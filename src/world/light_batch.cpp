// Light batches: changed cells are noted while a batch is open and relit
// together at its end, so a tool step of many blocks casts each light once
// instead of once per block.
#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/error_log.h"
#include "core/locks.h"
#include "world/block.h"
#include "world/cube_walk.h"
#include "world/lighting.h"
#include "world/ship.h"

namespace {

struct ChangedCell {
    Ship* ship;
    int x, y, z;
    bool wasLight;
};

// Both guarded by WorldLock.
int batchDepth = 0;
std::vector<ChangedCell> changedCells;

uint64_t PackCell(int x, int y, int z) {
    return (static_cast<uint64_t>(z) << 32) | (static_cast<uint64_t>(y) << 16) | static_cast<uint64_t>(x);
}

void UnpackCell(uint64_t key, int& x, int& y, int& z) {
    x = static_cast<int>(key & 0xffff);
    y = static_cast<int>((key >> 16) & 0xffff);
    z = static_cast<int>(key >> 32);
}

// Squared distance from a cell to the nearest cell of the Chunk at corner c.
int DistanceToChunk(int i, int j, int k, const int c[3]) {
    const int p[3] = {i, j, k};
    int sum = 0;
    for (int a = 0; a < 3; ++a) {
        int d = p[a] < c[a] ? c[a] - p[a] : (p[a] > c[a] + 9 ? p[a] - c[a] - 9 : 0);
        sum += d * d;
    }
    return sum;
}

struct LightSource {
    uint64_t key;
    uint8_t colour[3];
    bool operator<(const LightSource& other) const { return key < other.key; }
    bool operator==(const LightSource& other) const { return key == other.key; }
};

// Every light source that may reach a cell of the changed Chunks, each once,
// in cell order. Lights near a Chunk but out of reach of its changed cells
// come along too: casting them again gives the entries they already gave.
std::vector<LightSource> LightsNear(const Ship& ship, const std::vector<uint64_t>& chunks) {
    std::vector<LightSource> lights;
    for (uint64_t key : chunks) {
        int c[3];
        UnpackCell(key, c[0], c[1], c[2]);
        const int lo[3] = {c[0] - 16, c[1] - 16, c[2] - 16};
        const int hi[3] = {c[0] + 9 + 16, c[1] + 9 + 16, c[2] + 9 + 16};
        ForEachCellInBox(ship, lo, hi, [&](int i, int j, int k, ChunkSlot& chunk, int b) {
            const Block& block = chunk.Blocks[b];
            if (BlockState(block) == BlockEmpty || DistanceToChunk(i, j, k, c) > 255) return;
            LightSource light{PackCell(i, j, k), {0, 0, 0}};
            LightColourOf(block, light.colour);
            if (light.colour[0] != 0 || light.colour[1] != 0 || light.colour[2] != 0) lights.push_back(light);
        });
    }
    std::sort(lights.begin(), lights.end());
    lights.erase(std::unique(lights.begin(), lights.end()), lights.end());
    return lights;
}

// Clears the entries of every light that was or is near the changed cells,
// then casts the ones that are lights now.
void RelightShip(Ship& ship, const std::vector<ChangedCell>& cells) {
    std::vector<uint64_t> chunks, former;
    for (const ChangedCell& cell : cells) {
        if (cell.ship != &ship) continue;
        chunks.push_back(PackCell(cell.x / 10 * 10, cell.y / 10 * 10, cell.z / 10 * 10));
        if (cell.wasLight) former.push_back(PackCell(cell.x, cell.y, cell.z));
    }
    std::sort(chunks.begin(), chunks.end());
    chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
    std::vector<LightSource> lights = LightsNear(ship, chunks);
    std::sort(former.begin(), former.end());
    former.erase(std::unique(former.begin(), former.end()), former.end());
    for (uint64_t key : former) {
        int x, y, z;
        UnpackCell(key, x, y, z);
        if (!std::binary_search(lights.begin(), lights.end(), LightSource{key, {0, 0, 0}})) UncastLight(ship, x, y, z);
    }
    for (const LightSource& light : lights) {
        int x, y, z;
        UnpackCell(light.key, x, y, z);
        RecastLight(ship, x, y, z, light.colour);
    }
}

void RelightChangedCells() {
    std::vector<ChangedCell> cells;
    cells.swap(changedCells);
    std::vector<Ship*> ships;
    for (const ChangedCell& cell : cells)
        if (std::find(ships.begin(), ships.end(), cell.ship) == ships.end()) ships.push_back(cell.ship);
    for (Ship* ship : ships) RelightShip(*ship, cells);
}

}  // namespace

void BeginLightBatch() {
    std::lock_guard<std::mutex> lock(WorldLock);
    ++batchDepth;
}

void EndLightBatch() {
    std::lock_guard<std::mutex> lock(WorldLock);
    EndLightBatchLocked();
}

void EndLightBatchLocked() {
    if (batchDepth == 0) {
        LogWarning("Light batch ended without being begun");
        return;
    }
    if (--batchDepth == 0) RelightChangedCells();
}

bool LightBatchOpen() { return batchDepth > 0; }

void NoteLightChange(Ship& ship, int x, int y, int z, bool wasLight) {
    changedCells.push_back(ChangedCell{&ship, x, y, z, wasLight});
}
