#include "voxel/star_shade.h"

#include <algorithm>

#include "defs/options.h"
#include "world/star_light.h"

namespace {

// A warm white from the star, and the faint blue-grey of the sky that keeps
// a side turned away from it readable.
constexpr float kStarColour[3] = {1.0f, 0.92f, 0.78f};
constexpr float kSkyColour[3] = {0.13f, 0.15f, 0.20f};

}  // namespace

StarShade StarShadeOf(const GraphicBlock& graphic) {
    StarShade shade{};
    const float brightness = GameOptions.starLight * 0.01f;
    if (brightness <= 0.0f) return shade;
    for (int d = 0; d < FaceDirectionCount; ++d) {
        const float facing = std::max(0.0f, kStarDirection[d / 2] * (d % 2 == 0 ? 1.0f : -1.0f));
        const float star = (graphic.StarFaces >> d & 1) != 0 ? brightness * facing : 0.0f;
        const float sky = (graphic.SkyFaces >> d & 1) != 0 ? brightness : 0.0f;
        for (int c = 0; c < 3; ++c) {
            shade.face[d][c] = star * kStarColour[c] + sky * kSkyColour[c];
            shade.cube[c] = std::max(shade.cube[c], shade.face[d][c]);
            shade.lit = shade.lit || shade.face[d][c] > 0.0f;
        }
    }
    return shade;
}
