// The sky the skybox shows: a deep-space star field of varied brightness and
// colour over a faint nebula, defined on directions, so that every face
// rendered from it meets its neighbours without a seam.
#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    float r, g, b;
};

// Renders face 0..5 of the skybox (as placed in kSkyboxFaces) into size x
// size pixels, rows in file order, linear 0..255 values.
std::vector<Rgb> RenderSkyFace(int face, int size);

// Deterministic: the same seed gives the same sky on every machine.
constexpr uint64_t kSkySeed = 0x5eed0fa57a75ull;
