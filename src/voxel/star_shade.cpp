#include "voxel/star_shade.h"

#include <algorithm>

#include "defs/options.h"
#include "world/ship.h"
#include "world/ship_list.h"
#include "world/star_light.h"
#include "world/world_changes.h"

namespace {

// A warm white from the star, and the faint blue-grey of the sky that keeps
// a side turned away from it readable.
constexpr float kStarColour[3] = {1.15f, 1.06f, 0.9f};
constexpr float kSkyColour[3] = {0.15f, 0.17f, 0.23f};

// The settings the caches were last built with.
uint8_t builtStarLight = Options{}.starLight;
uint8_t builtCornerShade = Options{}.ambientOcclusion;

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

void FollowLightSettings() {
    const uint8_t starLight = GameOptions.starLight, cornerShade = GameOptions.ambientOcclusion;
    if (starLight == builtStarLight && cornerShade == builtCornerShade) return;
    builtStarLight = starLight;
    builtCornerShade = cornerShade;
    NoteWorldChange();
    for (int s = 0; s < WorldShips.Count; ++s) {
        ForEachBlock(WorldShips.Ships[s], [](const TreeIndex&, const Block&, GraphicBlock* graphic) {
            if (graphic == nullptr) return;
            if (HasMeshCaches(*graphic)) graphic->GfxFlags |= GfxRebuild;
            graphic->LitColour[0] = 0;
        });
    }
}
