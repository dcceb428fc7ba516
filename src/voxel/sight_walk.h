// Occlusion culling for the player's ship: a walk from the viewer's Chunk
// through open space, Chunk by Chunk, the way block games cull caves. Each
// Chunk keeps which of its six sides open space joins inside it; the walk
// crosses a side only toward where the viewer's sight runs and only into
// Chunks the frustum keeps, so a wall of solid blocks ends it. Inside a
// reached Chunk only the blocks that open space from its entered sides
// touches are handed on. The sides are worked out again after a change of
// the world, from the block records alone. Runs inside the pass.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

struct ChunkSlot;
struct Ship;

constexpr int kChunkBlocks = 1000;  // blocks of a Chunk: x + 10 y + 100 z
constexpr int kChunkEdge = 10;

// A Chunk the walk reached, with the blocks of it that may be seen.
struct SeenChunk {
    const ChunkSlot* chunk;
    bool wholly;  // wholly inside the frustum
    std::bitset<kChunkBlocks> blocks;
};

// Counts of the last walk and of the last survey of the sides.
struct SightStats {
    bool walked;        // false: the ship was too spread out to walk
    int cells;          // Chunk cells of the walk's grid
    int reached;        // Chunks handed on
    double surveyMs;    // the last survey of the sides, after a change
    uint64_t surveyed;  // surveys so far
};
extern SightStats LastSightStats;

// Off, every Chunk in the frustum counts as seen: the picture must be the
// same either way, which the tests compare.
extern bool SightWalking;

// The Chunks of ship that the viewer (ship coordinates) may see, into seen.
// Answers false, leaving seen empty, when the walk does not apply (the
// switch is off, or the ship spreads over too many Chunks): then the caller
// takes every Chunk the frustum keeps.
bool WalkSight(const Ship& ship, const float viewer[3], std::vector<SeenChunk>& seen);
