// The light of the star and of the sky on one block, from the marks the
// world keeps of which faces they reach, in the units of the lamps' light
// factors (1 is full light). The cache build adds it to the lamps' light;
// StarLight scales it, 0 leaves the lamps alone as before.
#pragma once

#include "world/graphic_block.h"

struct StarShade {
    float face[FaceDirectionCount][3];  // per face direction (+x, -x, +y, -y, +z, -z)
    float cube[3];                      // for what is drawn without a direction: the brightest face's
    bool lit;                           // some of it is above zero
};

StarShade StarShadeOf(const GraphicBlock& graphic);

// The lamps' light factor with the star's added, at most 1, as the lamps'
// light is kept.
inline float AddStarLight(float lamps, float star) { return lamps + star > 1.0f ? 1.0f : lamps + star; }

// The caches keep the star's light and the corner shading they were built
// with: when StarLight or AmbientOcclusion changed since the last call,
// asks every block of every ship for its cache, or its whole-block colour,
// again. Called by the voxel pass's step with WorldLock held.
void FollowLightSettings();
