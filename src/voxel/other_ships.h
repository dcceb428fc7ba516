// The rest of the pass after the player's own ship: every other ship drawn
// cheaply as one whole-block voxel per visible block, and the loose voxels
// of explosions and debug markers.
#pragma once

struct Player;
struct Ship;
struct VoxelList;

// Size of a loose voxel, in sixteenths of a block.
constexpr float kParticleSize = 0.7f;

// Appends the visible blocks of other, placed in the frame of own (the
// player's ship) through the difference of their solar positions.
void EmitOtherShip(VoxelList& list, const Player& snapshot, const Ship& own, Ship& other);
// Appends the loose voxels of FreeVoxels, fading out over their last
// quarter of ExplosionFade seconds.
void EmitParticles(VoxelList& list);

// Truncates toward zero into the int range, saturating far outside it.
int TruncateToInt(float value);
