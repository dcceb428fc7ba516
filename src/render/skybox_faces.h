// Where the six star faces sit on the sky cube. The drawing code and the
// star generator both read this table, so a generated face lands where it
// was computed for and neighbouring faces meet without a seam.
#pragma once

struct SkyboxCorner {
    float x, y, z;  // on the cube from -5 to 5
    float s, t;     // texture coordinates
};

struct SkyboxFace {
    const char* path;
    SkyboxCorner corner[4];  // in drawing order
};

constexpr int kSkyboxFaceSize = 1024;  // pixels on a side

constexpr SkyboxFace kSkyboxFaces[6] = {
    {"config/graphics/stars/stars1.png", {{5, -5, -5, 0, 0}, {-5, -5, -5, 1, 0}, {-5, 5, -5, 1, 1}, {5, 5, -5, 0, 1}}},
    {"config/graphics/stars/stars2.png", {{5, -5, 5, 0, 0}, {5, -5, -5, 1, 0}, {5, 5, -5, 1, 1}, {5, 5, 5, 0, 1}}},
    {"config/graphics/stars/stars3.png", {{-5, -5, 5, 0, 0}, {5, -5, 5, 1, 0}, {5, 5, 5, 1, 1}, {-5, 5, 5, 0, 1}}},
    {"config/graphics/stars/stars4.png", {{-5, -5, -5, 0, 0}, {-5, -5, 5, 1, 0}, {-5, 5, 5, 1, 1}, {-5, 5, -5, 0, 1}}},
    {"config/graphics/stars/stars5.png", {{-5, 5, -5, 0, 1}, {-5, 5, 5, 0, 0}, {5, 5, 5, 1, 0}, {5, 5, -5, 1, 1}}},
    {"config/graphics/stars/stars6.png", {{5, -5, -5, 1, 0}, {5, -5, 5, 1, 1}, {-5, -5, 5, 0, 1}, {-5, -5, -5, 0, 0}}},
};
