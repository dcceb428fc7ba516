// Loose voxels: explosion debris and debug markers. Explosions and markers
// append, the once-a-second step ages them, the voxel pass draws them.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

struct FreeVoxel {
    float x, y, z;     // blocks, in the frame of the player's ship
    float vx, vy, vz;  // blocks per second
    uint8_t red, green, blue;
    uint8_t life;  // remaining whole seconds
};

struct FreeVoxelList {
    std::vector<FreeVoxel> voxels;  // size() is the capacity in records
    uint32_t count;                 // records 0 to count - 1 are live
};

// The capacity moves in steps of this many records.
constexpr uint32_t FreeVoxelStep = 4096;

// The process-wide list. Appenders run on several threads (input handlers,
// collisions) while the aging and the drawing run on others, so every user
// holds FreeVoxelLock, taken last: no other lock is taken while holding it.
extern FreeVoxelList FreeVoxels;
extern std::mutex FreeVoxelLock;

// Empties the list and gives it its first capacity.
void InitFreeVoxels();
// Appends one record, growing the capacity by a step when the new count
// comes within 4 records of it. Takes FreeVoxelLock.
void AppendFreeVoxel(const FreeVoxel& voxel);
// A white marker that stays for two minutes, where a debug check wants one.
void AppendDebugMarker(float x, float y, float z);
// Once a second: drops records whose life is 0, lowers the others' by one,
// then gives back whole steps of unused capacity. Takes FreeVoxelLock.
void AgeFreeVoxels();
