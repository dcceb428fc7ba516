// The star in the sky: a bright disc with a wide glow, drawn over the star
// faces in the direction its light comes from, as bright as StarLight
// makes it (with StarLight 0 the sky is the star faces alone). Fixed-function
// drawing like the faces, so compatibility mode only.
#pragma once

#include <cstdint>

// The disc's texture, made on texture unit 2 by LoadSkyStar.
extern uint32_t SkyStarTexture;

// Draws the disc and its glow into a texture.
void LoadSkyStar();

// Adds the star to what the sky cube drew, with its rotation in the
// model-view matrix and texture unit 2 active; leaves blending as the game
// keeps it.
void DrawSkyStar();
