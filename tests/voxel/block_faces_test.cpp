// Faces of a block cache: exposed cell faces merged into rectangles, their
// colours row by row, and the emission of only the sides that face the
// viewer.
#include <gtest/gtest.h>

#include "voxel/block_cache.h"
#include "voxel/face_emit.h"
#include "voxel/voxel_emit.h"
#include "voxel_fixture.h"

namespace {

class BlockFacesTest : public VoxelTest {
protected:
    GraphicBlock& Build(const Block& block, int x = 10, int y = 10, int z = 10) {
        GraphicBlock& graphic = Place(block, x, y, z);
        EXPECT_EQ(BuildBlockCache(block, Own(), x, y, z, player, graphic, nullptr), 1);
        return graphic;
    }

    static int Quads(const FaceMesh& mesh, int d) { return mesh.QuadStart[d + 1] - mesh.QuadStart[d]; }
    static int Texels(const FaceMesh& mesh, int d) { return mesh.TexelStart[d + 1] - mesh.TexelStart[d]; }
};

TEST_F(BlockFacesTest, AFullCubeAloneIsOneQuadPerSideAtEveryLevel) {
    GraphicBlock& graphic = Build(MakeBlock(kCube));
    const int cells[FaceLevelCount] = {16, 8, 4};
    for (int level = 0; level < FaceLevelCount; ++level) {
        SCOPED_TRACE(level);
        const FaceMesh& mesh = graphic.Mesh->Faces[level];
        for (int d = 0; d < FaceDirectionCount; ++d) {
            ASSERT_EQ(Quads(mesh, d), 1) << d;
            const FaceQuad& q = mesh.Quads[mesh.QuadStart[d]];
            EXPECT_EQ(q.W, cells[level]);
            EXPECT_EQ(q.H, cells[level]);
            EXPECT_EQ(q.Layer, d % 2 == 0 ? cells[level] - 1 : 0);
            EXPECT_EQ(Texels(mesh, d), cells[level] * cells[level]);
        }
    }
}

TEST_F(BlockFacesTest, SidesAgainstAFullNeighbourAreLeftOut) {
    Place(MakeBlock(kCube), 11, 10, 10);
    GraphicBlock& graphic = Build(MakeBlock(kCube));
    for (int level = 0; level < FaceLevelCount; ++level) {
        const FaceMesh& mesh = graphic.Mesh->Faces[level];
        EXPECT_EQ(Quads(mesh, 0), 0) << level;  // +x touches the neighbour
        for (int d = 1; d < FaceDirectionCount; ++d) EXPECT_EQ(Quads(mesh, d), 1) << level << " " << d;
    }
    EXPECT_EQ(graphic.Mesh->OpenSides, 0x3e);
}

// A full cube beside a block whose touching side is cut: where the cut is
// a ring groove walled in on every side (as the default block's), the
// cube's faces into it can never be seen and are left out, and the side
// counts as covered; where it runs out to the side's rim, they stay.
TEST_F(BlockFacesTest, FacesIntoSpaceWalledInOnEverySideAreLeftOut) {
    constexpr uint16_t kRingGroove = 7, kCrossSlot = 8;  // rows the fixture leaves empty
    // The same cut on all six sides, whatever the facing turns where.
    using Cut = bool (*)(int a, int b);
    const auto cutOnEverySide = [](Cut cut) {
        return [cut](int x, int y, int z) {
            const bool cuts = ((x == 0 || x == 15) && cut(y, z)) || ((y == 0 || y == 15) && cut(x, z)) ||
                              ((z == 0 || z == 15) && cut(x, y));
            return Filled(cuts ? 0 : 255);
        };
    };
    SetModel(kRingGroove, cutOnEverySide([](int a, int b) {
                 const auto edge = [](int c) { return c == 2 || c == 13; };
                 const auto inner = [](int c) { return c >= 2 && c <= 13; };
                 return (edge(a) && inner(b)) || (edge(b) && inner(a));
             }));
    SetModel(kCrossSlot, cutOnEverySide([](int a, int b) { return a == 7 || a == 8 || b == 7 || b == 8; }));
    struct Case {
        uint16_t neighbour;
        bool hide;
        bool facesKept;
    };
    const Case cases[] = {{kRingGroove, true, false}, {kRingGroove, false, true}, {kCrossSlot, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.neighbour << (c.hide ? " hidden" : " shown"));
        ASSERT_TRUE(StartShipList());
        HideEnclosedFaces = c.hide;
        Place(MakeBlock(c.neighbour), 11, 10, 10);
        GraphicBlock& graphic = Build(MakeBlock(kCube));
        for (int level = 0; level < FaceLevelCount; ++level) {
            const FaceMesh& mesh = graphic.Mesh->Faces[level];
            EXPECT_EQ(Quads(mesh, 0) > 0, c.facesKept) << level;
        }
        EXPECT_EQ((graphic.Mesh->OpenSides & 1) != 0, c.facesKept);
    }
    HideEnclosedFaces = true;
}

TEST_F(BlockFacesTest, AGlassNeighbourHidesNothing) {
    Place(MakeBlock(kGlassCube, kGlass), 11, 10, 10);
    GraphicBlock& graphic = Build(MakeBlock(kCube));
    EXPECT_EQ(Quads(graphic.Mesh->Faces[FaceFine], 0), 1);
    EXPECT_EQ(graphic.Mesh->OpenSides, 0x3f);
}

// A block drawn whole gives the sides of its cube that face the viewer and
// that no neighbour covers, one quad each in the block colour; without
// caches every side facing the viewer counts.
TEST_F(BlockFacesTest, AWholeBlockGivesItsOpenSidesThatFaceTheViewer) {
    Place(MakeBlock(kCube), 101, 100, 100);
    GraphicBlock& built = Build(MakeBlock(kCube), 100, 100, 100);
    GraphicBlock& bare = Place(MakeBlock(kCube), 100, 100, 110);
    struct Case {
        GraphicBlock* graphic;
        float viewer[3];
        int quads;
    };
    const Case cases[] = {{&built, {103.0f, 104.0f, 106.0f}, 2},
                          {&built, {97.0f, 95.0f, 90.0f}, 3},
                          {&built, {100.5f, 100.5f, 120.0f}, 4},
                          {&bare, {103.0f, 104.0f, 116.0f}, 3}};
    for (const Case& c : cases) {
        GameVoxelList.producedFaces.Clear();
        ASSERT_TRUE(EmitWholeBlockFaces(c.graphic, GameVoxelList, MakeBlock(kCube), Own(), c.viewer));
        const FaceList& faces = GameVoxelList.producedFaces;
        EXPECT_EQ(faces.Quads(), c.quads);
        ASSERT_EQ(faces.texels.size(), 1u);
        EXPECT_EQ(faces.texels[0].R, c.graphic->LitColour[0]);
        EXPECT_NE(faces.texels[0].R, 0);
        const float corner[3] = {static_cast<float>(c.graphic->PosX), static_cast<float>(c.graphic->PosY),
                                 static_cast<float>(c.graphic->PosZ)};
        for (const FaceVertex& v : faces.vertices) {
            if (c.graphic == &built) {
                EXPECT_NE(v.direction, 0);  // the side against the neighbour
            }
            EXPECT_TRUE(FacesViewer(v.direction, corner, c.viewer));
            const float* p = &v.x;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GT(p[axis], corner[axis]);
                EXPECT_LT(p[axis], corner[axis] + 1.0f);
            }
        }
    }
}

TEST_F(BlockFacesTest, TexelsAreTheCellColoursRowByRow) {
    // Each voxel's colour tells where it sits.
    SetModel(kCube, [](int x, int y, int z) {
        return ModelVoxel{static_cast<uint8_t>(x * 16 + 1), static_cast<uint8_t>(y * 16 + 1),
                          static_cast<uint8_t>(z * 16 + 1), 255, 0};
    });
    GameOptions.flashlight = 0;
    GraphicBlock& graphic = Build(MakeBlock(kCube));
    graphic.Lights = nullptr;
    const FaceMesh& mesh = graphic.Mesh->Faces[FaceFine];
    // +z: u runs along x, v along y; texel j * w + i is cell (u + i, v + j).
    const int d = 4;
    const FaceQuad& q = mesh.Quads[mesh.QuadStart[d]];
    const CacheVoxel* voxels = graphic.Mesh->Voxels[MeshFineOpaque];
    const CacheColour* colours = graphic.Mesh->Colours[MeshFineOpaque];
    for (int probe : {0, 17, 255}) {
        const int i = probe % q.W, j = probe / q.W;
        const CacheColour& texel = mesh.Texels[q.Texel + probe];
        int found = -1;
        for (int k = 0; k < graphic.MeshCount[MeshFineOpaque]; ++k) {
            if (voxels[k].X == q.U + i && voxels[k].Y == q.V + j && voxels[k].Z == 15) found = k;
        }
        ASSERT_GE(found, 0);
        EXPECT_EQ(texel.R, colours[found].R) << probe;
        EXPECT_EQ(texel.G, colours[found].G) << probe;
        EXPECT_EQ(texel.B, colours[found].B) << probe;
    }
}

// Three blocks in a row along z and one more after a gap, seen from above:
// at the medium level their tops are whole flat sides, joined into one
// quad for the row of three (their texels side by side, row by row) and
// one for the single block.
TEST_F(BlockFacesTest, FlatSidesInARowAreJoinedIntoOneQuad) {
    SetModel(kCube, [](int x, int y, int z) {
        return ModelVoxel{static_cast<uint8_t>(x * 16 + 1), static_cast<uint8_t>(y * 16 + 1),
                          static_cast<uint8_t>(z * 16 + 1), 255, 0};
    });
    const int zs[] = {10, 11, 12, 14};
    for (int z : zs) Place(MakeBlock(kCube), 10, 10, z);
    std::vector<GraphicBlock*> graphics;
    for (int z : zs) graphics.push_back(&Build(MakeBlock(kCube), 10, 10, z));
    const float viewer[3] = {10.5f, 20.0f, 11.5f};
    FlatSides held;
    for (GraphicBlock* graphic : graphics) ASSERT_TRUE(EmitFaces(graphic, GameVoxelList, FaceMedium, viewer, &held));
    EXPECT_EQ(GameVoxelList.producedFaces.Quads(), 0);  // every side shown is whole and flat
    EmitFlatSides(held, GameVoxelList);
    EXPECT_TRUE(held.empty());
    const FaceList& faces = GameVoxelList.producedFaces;
    std::vector<const FaceVertex*> tops;
    for (size_t q = 0; q < faces.vertices.size(); q += 4) {
        if (faces.vertices[q].direction == 2) tops.push_back(&faces.vertices[q]);
    }
    ASSERT_EQ(tops.size(), 2u);
    const FaceVertex& row = *tops[0];
    EXPECT_EQ(row.width, 24);
    EXPECT_EQ(row.height, 8);
    EXPECT_EQ(tops[1]->width, 8);
    // +y: u runs along z, v along x; texel j * 24 + i is cell (i, j) of the
    // quad, cell i % 8 of block i / 8.
    const int d = 2;
    for (int probe : {0, 9, 8 * 24 - 1, 3 * 24 + 17}) {
        const int i = probe % 24, j = probe / 24;
        const FaceMesh& mesh = graphics[i / 8]->Mesh->Faces[FaceMedium];
        const CacheColour& want = mesh.Texels[mesh.TexelStart[d] + j * 8 + i % 8];
        const CacheColour& got = faces.texels[row.texel + probe];
        EXPECT_EQ(got.R, want.R) << probe;
        EXPECT_EQ(got.G, want.G) << probe;
        EXPECT_EQ(got.B, want.B) << probe;
    }
}

TEST_F(BlockFacesTest, OnlyTheSidesFacingTheViewerAreEmitted) {
    GraphicBlock& graphic = Build(MakeBlock(kCube), 100, 100, 100);
    struct Case {
        float viewer[3];
        int quads;
    };
    // In front and off to a corner: three sides; level with a side: five.
    const Case cases[] = {{{103.0f, 104.0f, 106.0f}, 3}, {{100.5f, 100.5f, 120.0f}, 5}, {{97.0f, 95.0f, 90.0f}, 3}};
    for (const Case& c : cases) {
        GameVoxelList.producedFaces.Clear();
        ASSERT_TRUE(EmitFaces(&graphic, GameVoxelList, FaceMedium, c.viewer));
        EXPECT_EQ(GameVoxelList.producedFaces.Quads(), c.quads);
        EXPECT_EQ(GameVoxelList.producedFaces.texels.size(), static_cast<size_t>(c.quads) * 64);
        const float corner[3] = {100.0f, 100.0f, 100.0f};
        for (const FaceVertex& v : GameVoxelList.producedFaces.vertices) {
            EXPECT_TRUE(FacesViewer(v.direction, corner, c.viewer));
        }
    }
}

TEST_F(BlockFacesTest, WithoutCubeListsTheOpaqueLevelsKeepOnlyTheirCounts) {
    KeepCubeLists = false;
    GraphicBlock& graphic = Build(MakeBlock(kGlassCore));
    ASSERT_TRUE(HasMeshCaches(graphic));
    EXPECT_FALSE(graphic.Mesh->CubesKept);
    EXPECT_EQ(graphic.MeshCount[MeshFineOpaque], 1);
    EXPECT_EQ(graphic.Mesh->Voxels[MeshFineOpaque][0].ModelIndex, 0);  // the end record only
    // Glass stays drawn voxel by voxel, so its list is kept whole: the
    // surface and the six voxels that touch the opaque one.
    EXPECT_EQ(graphic.MeshCount[MeshFineTranslucent], 4096 - 14 * 14 * 14 + 6);
    EXPECT_NE(graphic.Mesh->Voxels[MeshFineTranslucent][graphic.MeshCount[MeshFineTranslucent] - 1].ModelIndex, 0);
    // The opaque voxel's six sides face glass, which hides nothing.
    EXPECT_EQ(graphic.Mesh->Faces[FaceFine].QuadStart[FaceDirectionCount], 6);
    // Drawn as cubes, such a cache shows nothing of its opaque levels.
    GameVoxelList.producedCount = 0;
    EXPECT_TRUE(EmitFine(&graphic, GameVoxelList));
    EXPECT_EQ(GameVoxelList.producedCount, 0);
}

TEST_F(BlockFacesTest, ABlockWithoutCachesHasNoFacesToEmit) {
    GraphicBlock& graphic = Place(MakeBlock(kCube), 10, 10, 10);
    const float viewer[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(EmitFaces(&graphic, GameVoxelList, FaceFine, viewer));
    EXPECT_EQ(GameVoxelList.producedFaces.Quads(), 0);
}

}  // namespace
