// The light a cache's faces take beyond their voxels' own: the star's from
// each face's direction, and the shading of the cells around their corners.
// Without either, every face is its voxel's colour, as the cubes are.
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "voxel/block_cache.h"
#include "voxel_fixture.h"
#include "world/star_light.h"

namespace {

constexpr int kEdges[FaceLevelCount] = {1, 2, 4};
constexpr int kLists[FaceLevelCount] = {MeshFineOpaque, MeshMedium, MeshCoarse};

class FaceLight : public VoxelTest {
protected:
    GraphicBlock& Build(const Block& block, int x, int y, int z) {
        GraphicBlock* graphic = nullptr;
        Block* placed = nullptr;
        EXPECT_TRUE(LocateBlock(Own(), x, y, z, placed, graphic));
        graphic->GfxFlags |= GfxRebuild;
        EXPECT_EQ(BuildBlockCache(block, Own(), x, y, z, player, *graphic, nullptr), 1);
        return *graphic;
    }
    // Places the blocks, then marks what the star reaches as a loaded ship
    // has it.
    void PlaceAll(const std::vector<std::array<int, 3>>& cells, const Block& block = MakeBlock(kCube)) {
        for (const auto& c : cells) Place(block, c[0], c[1], c[2]);
        ShineStar(Own());
    }
};

// The texel of the face of direction d of cell (in the level's cells), or
// null when the level has no such face.
const CacheColour* TexelOf(const GraphicBlock& graphic, int level, int d, const int cell[3]) {
    const FaceMesh& mesh = graphic.Mesh->Faces[level];
    const int axis = d / 2, u = cell[(axis + 1) % 3], v = cell[(axis + 2) % 3];
    for (int q = mesh.QuadStart[d]; q < mesh.QuadStart[d + 1]; ++q) {
        const FaceQuad& quad = mesh.Quads[q];
        if (quad.Layer != cell[axis] || u < quad.U || u >= quad.U + quad.W || v < quad.V || v >= quad.V + quad.H)
            continue;
        return &mesh.Texels[quad.Texel + (v - quad.V) * quad.W + (u - quad.U)];
    }
    return nullptr;
}

int Grey(const CacheColour& c) { return c.R + c.G + c.B; }

}  // namespace

// The options off, the faces show exactly the colours the voxels have, at
// every level and on every side, lamps and all; so do a lamp's glowing
// voxels with both on, since their light is their own.
TEST_F(FaceLight, WithoutTheStarAndTheCornerShadingOrGlowingEveryFaceIsItsVoxelsColour) {
    struct Case {
        const char* name;
        uint8_t starLight, cornerShade;
        bool glows;
    };
    const Case cases[] = {{"both off", 0, 0, false}, {"a lamp with both on", 100, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOptions.starLight = c.starLight;
        GameOptions.ambientOcclusion = c.cornerShade;
        ComponentTable[kCube].lightRed = c.glows ? 200 : 0;
        ASSERT_TRUE(StartShipList());
        PlaceAll({{10, 10, 10}, {11, 10, 10}, {10, 11, 10}, {9, 11, 10}});
        GameOptions.flashlight = 1;  // a light that fades across the block
        player.shipPos[0] = 9.0f;
        player.shipPos[1] = 10.5f;
        player.shipPos[2] = 13.0f;
        GraphicBlock& graphic = Build(MakeBlock(kCube), 10, 10, 10);
        ASSERT_NE(graphic.StarFaces, 0);  // the marks are there either way
        int compared = 0, lit = 0;
        for (int level = 0; level < FaceLevelCount; ++level) {
            const int list = kLists[level];
            for (int k = 0; k < graphic.MeshCount[list]; ++k) {
                const CacheVoxel& voxel = graphic.Mesh->Voxels[list][k];
                const int cell[3] = {voxel.X / kEdges[level], voxel.Y / kEdges[level], voxel.Z / kEdges[level]};
                for (int d = 0; d < FaceDirectionCount; ++d) {
                    const CacheColour* texel = TexelOf(graphic, level, d, cell);
                    if (texel == nullptr) continue;
                    const CacheColour& colour = graphic.Mesh->Colours[list][k];
                    ASSERT_EQ(Grey(*texel), Grey(colour)) << level << " " << d;
                    ++compared;
                    lit += Grey(colour) > 0;
                }
            }
        }
        EXPECT_GT(compared, 3 * 16 * 16);
        EXPECT_GT(lit, compared / 2);
    }
    ComponentTable[kCube].lightRed = 0;
}

// A lone block in the dark: its top is brightest, its other sides toward
// the star next, the three away from it only in the sky's faint light.
TEST_F(FaceLight, EachSideTakesTheStarsLightByHowFarItFacesIt) {
    GameOptions.starLight = 100;
    PlaceAll({{10, 10, 10}});
    GraphicBlock& graphic = Build(MakeBlock(kCube), 10, 10, 10);
    int grey[FaceDirectionCount];
    for (int d = 0; d < FaceDirectionCount; ++d) {
        const int cell[3] = {d == 0 ? 15 : 8, d == 2 ? 15 : 8, d == 4 ? 15 : 8};
        const int away[3] = {d == 1 ? 0 : 8, d == 3 ? 0 : 8, d == 5 ? 0 : 8};
        const CacheColour* texel = TexelOf(graphic, FaceFine, d, d % 2 == 0 ? cell : away);
        ASSERT_NE(texel, nullptr) << d;
        grey[d] = Grey(*texel);
    }
    EXPECT_GT(grey[2], grey[0]);  // +y over +x and +z
    EXPECT_GT(grey[2], grey[4]);
    for (int d : {0, 2, 4})
        for (int away : {1, 3, 5}) EXPECT_GT(grey[d], 2 * grey[away]) << d << " " << away;
    for (int away : {1, 3, 5}) EXPECT_GT(grey[away], 0) << away;
    GameOptions.starLight = 0;
    const int top[3] = {8, 15, 8};
    const CacheColour* dark = TexelOf(Build(MakeBlock(kCube), 10, 10, 10), FaceFine, 2, top);
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(Grey(*dark), 0);
}

// The top of a block in a groove of its own model and the top of a floor
// block beside a block standing on the floor: the cells along the foot of
// the wall are darker than the flat face further off, and only with the
// corner shading.
TEST_F(FaceLight, CellsInAGrooveOrAnInnerCornerAreDarkerThanTheFlatFaceBesideThem) {
    constexpr uint16_t kGrooved = 7;  // a row the fixture leaves empty
    SetModel(kGrooved, [](int x, int y, int) { return Filled(y < 15 || x != 7 ? 255 : 0); });
    GameOptions.flashlight = 1;  // a light from above
    player.shipPos[0] = 10.5f;
    player.shipPos[1] = 14.0f;
    player.shipPos[2] = 10.5f;
    struct Case {
        const char* name;
        Block block;
        std::vector<std::array<int, 3>> others;
        int dark[3], flat[3];  // top-face cells of the block at (10, 10, 10)
    };
    const Case cases[] = {
        // Facing 2, rotation 1 shows the model as it is.
        {"groove", MakeBlock(kGrooved, kSteel, 2, 1), {}, {7, 14, 8}, {3, 15, 8}},
        {"inner corner", MakeBlock(kCube), {{11, 10, 10}, {11, 11, 10}}, {15, 15, 8}, {9, 15, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(StartShipList());
        PlaceAll(c.others);
        Place(c.block, 10, 10, 10);
        for (const uint8_t shading : {1, 0}) {
            GameOptions.ambientOcclusion = shading;
            const GraphicBlock& graphic = Build(c.block, 10, 10, 10);
            const CacheColour* dark = TexelOf(graphic, FaceFine, 2, c.dark);
            const CacheColour* flat = TexelOf(graphic, FaceFine, 2, c.flat);
            ASSERT_NE(dark, nullptr);
            ASSERT_NE(flat, nullptr);
            if (shading == 1) {
                EXPECT_LT(Grey(*dark), Grey(*flat) * 8 / 10);
            } else {
                EXPECT_NEAR(Grey(*dark), Grey(*flat), Grey(*flat) / 10);
            }
        }
    }
}
