#include "voxel/block_cache.h"

#include <cmath>

#include "voxel/flashlight.h"
#include "voxel/voxel_emit.h"
#include "voxel_fixture.h"

namespace {

class BlockCacheTest : public VoxelTest {
protected:
    // Returns the entry placed in the ship, so a test can change it and build again.
    GraphicBlock& Build(const Block& block, int x = 10, int y = 10, int z = 10) {
        GraphicBlock& graphic = Place(block, x, y, z);
        EXPECT_EQ(BuildBlockCache(block, Own(), x, y, z, player, graphic, nullptr), 1);
        return graphic;
    }

    // Two lights right beside the block: every sub-voxel gets full light.
    static void LightFully(GraphicBlock& graphic) {
        // Static because the block keeps only a pointer to the array, which must outlive this
        // call.
        static LightEntry lights[2] = {{1, 0, 0, 255, 255, 255, 0}, {1, 0, 0, 255, 255, 255, 0}};
        graphic.Lights = lights;
        graphic.LightCount = 2;
    }
};

bool OnSurface(const CacheVoxel& v) {
    // Coordinates run from 0 to 15, and one of them at an end is enough.
    auto edge = [](int c) { return c == 0 || c == 15; };
    return edge(v.X) || edge(v.Y) || edge(v.Z);
}

TEST_F(BlockCacheTest, FullCubeAloneShowsOnlyItsSurface) {
    GraphicBlock& graphic = Build(MakeBlock(kCube));
    ASSERT_TRUE(HasMeshCaches(graphic));
    // 4096 less the hidden 14 x 14 x 14 core of 2744 leaves 1352, the number the later tests use
    // for a cube standing alone.
    EXPECT_EQ(graphic.MeshCount[MeshFineOpaque], 4096 - 14 * 14 * 14);
    EXPECT_EQ(graphic.MeshCount[MeshFineTranslucent], 0);
    for (int i = 0; i < graphic.MeshCount[MeshFineOpaque]; ++i) {
        EXPECT_TRUE(OnSurface(graphic.Mesh->Voxels[MeshFineOpaque][i])) << i;
    }
    // The same shell after merging: 512 - 216 = 296 here, and 64 - 8 = 56 at the coarse level.
    EXPECT_EQ(graphic.MeshCount[MeshMedium], 8 * 8 * 8 - 6 * 6 * 6);
    EXPECT_EQ(graphic.MeshCount[MeshCoarse], 4 * 4 * 4 - 2 * 2 * 2);
    EXPECT_EQ(graphic.GfxFlags & GfxRebuild, 0);
}

TEST_F(BlockCacheTest, FaceAgainstAnOpaqueNeighbourIsHidden) {
    // The neighbour must stand before the build, which decides then what is hidden.
    Place(MakeBlock(kCube), 11, 10, 10);
    GraphicBlock& graphic = Build(MakeBlock(kCube));
    // One face of 16 x 16 is covered; its rim still shows through the other faces.
    EXPECT_EQ(graphic.MeshCount[MeshFineOpaque], 1352 - 14 * 14);
}

TEST_F(BlockCacheTest, GlassInsideGlassIsAbsentButAnOpaqueCoreShows) {
    GraphicBlock& glass = Build(MakeBlock(kGlassCube), 10, 10, 10);
    EXPECT_EQ(glass.MeshCount[MeshFineTranslucent], 1352);
    EXPECT_EQ(glass.MeshCount[MeshFineOpaque], 0);
    // Ten blocks away, so neither block can hide a face of the other.
    GraphicBlock& core = Build(MakeBlock(kGlassCore), 20, 10, 10);
    ASSERT_EQ(core.MeshCount[MeshFineOpaque], 1);
    const CacheVoxel& v = core.Mesh->Voxels[MeshFineOpaque][0];
    EXPECT_EQ(ModelIndex(8, 8, 8), v.ModelIndex);
    // The glass around the core: the surface, and the six touching the core.
    EXPECT_EQ(core.MeshCount[MeshFineTranslucent], 1352 + 6);
}

TEST_F(BlockCacheTest, TranslucentAlphaAbove150CountsInTheMerge) {
    // 150 still counts as empty in the merge; 151 gives the full shell of 296.
    EXPECT_EQ(Build(MakeBlock(kAlpha150), 10, 10, 10).MeshCount[MeshMedium], 0);
    EXPECT_EQ(Build(MakeBlock(kAlpha151), 20, 10, 10).MeshCount[MeshMedium], 296);
}

TEST_F(BlockCacheTest, DamagedNeighbourShowsHolesInTheDarkerColour) {
    // Value 255 voxels darken to 0.65, material-coloured (254) ones to 0.45.
    struct Case {
        uint16_t component;
        float base;
        float channel;  // the voxel's colour before shading
    };
    // Expected red before the cut to an integer: about 0.65 x 200 = 130, and about 0.45 x 0.4 x
    // 200 = 36 for the painted cube.
    const Case cases[] = {{kCube, 0.65f, 200.0f}, {kPaintCube, 0.45f * 0.4f, 200.0f}};
    int x = 10;
    for (const Case& c : cases) {
        // With both at 0 they can't shift the exact colour compared below.
        Own().ComScruffiness = 0.0f;
        Own().MatScruffiness = 0.0f;
        Block damaged = MakeBlock(kCube);
        SetBlockState(damaged, BlockDamaged);
        GraphicBlock& neighbour = Place(damaged, x + 1, 10, 10);
        DamageArray holes{};
        // The neighbour's sub-voxel (0, 5, 5) is knocked out; with facing 1,
        // rotation 0 it shows model voxel (5, 5, 0).
        const int hole = ModelIndex(5, 5, 0);
        // One bit per model voxel: the index divided by 8 picks the byte, the remainder the bit.
        holes.Bits[hole >> 3] = static_cast<uint8_t>(1 << (hole & 7));
        neighbour.Damage = &holes;
        GraphicBlock& graphic = Place(MakeBlock(c.component), x, 10, 10);
        // Full light keeps shading from lowering the colour under test.
        LightFully(graphic);
        BuildBlockCache(MakeBlock(c.component), Own(), x, 10, 10, player, graphic, nullptr);
        int found = 0;
        for (int i = 0; i < graphic.MeshCount[MeshFineOpaque]; ++i) {
            const CacheVoxel& v = graphic.Mesh->Voxels[MeshFineOpaque][i];
            // On the face toward the neighbour, only the voxel opposite the hole and the rim may
            // appear.
            if (v.X != 15) continue;
            if (v.Y == 5 && v.Z == 5) {
                ++found;
                EXPECT_EQ(graphic.Mesh->Colours[MeshFineOpaque][i].R, static_cast<int>(c.base * c.channel));
            } else {
                EXPECT_TRUE(v.Y == 0 || v.Y == 15 || v.Z == 0 || v.Z == 15);
            }
        }
        EXPECT_EQ(found, 1);
        // The ship's entry outlives this pass, while holes is local to it, so the pointers are
        // taken back before the array goes.
        graphic.Lights = nullptr;
        graphic.LightCount = 0;
        neighbour.Damage = nullptr;
        x += 10;
    }
}

TEST_F(BlockCacheTest, WithShadowsALightReachesOnlyTheFacesOnItsSide) {
    // A light four blocks toward -x: with shadows the +x face stays dark (a
    // wall lit from inside is not lit outside), the faces it grazes are lit;
    // without shadows the +x face is lit too.
    static LightEntry light[1] = {{-4, 0, 0, 255, 255, 255, 0}};
    for (int shadows = 0; shadows <= 1; ++shadows) {
        GameOptions.experimentalLight = static_cast<uint8_t>(shadows);
        // Each pass gets its own place, so the second cube doesn't touch the first.
        const int x = 10 + 10 * shadows;
        GraphicBlock& graphic = Place(MakeBlock(kCube), x, 10, 10);
        graphic.Lights = light;
        graphic.LightCount = 1;
        BuildBlockCache(MakeBlock(kCube), Own(), x, 10, 10, player, graphic, nullptr);
        int litNear = 0, litFar = 0;
        for (int i = 0; i < graphic.MeshCount[MeshFineOpaque]; ++i) {
            const CacheVoxel& v = graphic.Mesh->Voxels[MeshFineOpaque][i];
            const bool lit = graphic.Mesh->Colours[MeshFineOpaque][i].R > 0;
            litNear += v.X == 0 && lit;
            // The rim of the far face also lies on faces the light grazes.
            const bool rim = v.Y == 0 || v.Y == 15 || v.Z == 0 || v.Z == 15;
            litFar += v.X == 15 && !rim && lit;
        }
        // The near face is lit in full either way, 256 voxels. On the far face only the inner 14 x
        // 14 = 196 are counted, and with shadows none of them may be lit.
        EXPECT_EQ(litNear, 16 * 16) << shadows;
        EXPECT_EQ(litFar, shadows ? 0 : 14 * 14) << shadows;
        graphic.Lights = nullptr;
        graphic.LightCount = 0;
    }
}

TEST_F(BlockCacheTest, BlockNotWholeGetsEmptyLists) {
    Block damaged = MakeBlock(kCube);
    SetBlockState(damaged, BlockDamaged);
    GraphicBlock& graphic = Build(damaged);
    // The lists exist but hold nothing, so a block that isn't whole still counts as built.
    ASSERT_TRUE(HasMeshCaches(graphic));
    for (int level = 0; level < MeshLevelCount; ++level) EXPECT_EQ(graphic.MeshCount[level], 0);
}

TEST_F(BlockCacheTest, PreviewPutsEverythingInTheTranslucentListUnmerged) {
    GraphicBlock& graphic = Place(MakeBlock(kCube), 10, 10, 10);
    // Without caches, a count already in this field marks a preview and gives its alpha: the 120
    // comes back as A in the translucent colours.
    graphic.MeshCount[MeshFineOpaque] = 120;
    ASSERT_EQ(BuildBlockCache(MakeBlock(kCube), Own(), 10, 10, 10, player, graphic, nullptr), 1);
    EXPECT_EQ(graphic.MeshCount[MeshFineOpaque], 0);
    EXPECT_EQ(graphic.MeshCount[MeshFineTranslucent], 1352);
    EXPECT_EQ(graphic.MeshCount[MeshMedium], 0);
    EXPECT_EQ(graphic.MeshCount[MeshCoarse], 0);
    EXPECT_EQ(graphic.LitColour[0], 0);
    EXPECT_EQ(graphic.Mesh->Colours[MeshFineTranslucent][0].A, 120);
}

TEST_F(BlockCacheTest, BlockAtCoordinateZeroIsNeverCached) {
    GraphicBlock graphic{};
    // The build returns 0 and allocates nothing.
    EXPECT_EQ(BuildBlockCache(MakeBlock(kCube), Own(), 0, 10, 10, player, graphic, nullptr), 0);
    EXPECT_FALSE(HasMeshCaches(graphic));
}

TEST_F(BlockCacheTest, AnimatedComponentBuildsARingOfTwoFrames) {
    GraphicBlock& head = Build(MakeBlock(kAnimHead));
    ASSERT_NE(head.NextFrame, nullptr);
    GraphicBlock& tail = *head.NextFrame;
    // Head and tail point at each other, and only the tail carries the flag for the last frame.
    EXPECT_EQ(tail.NextFrame, &head);
    EXPECT_NE(tail.FrameDuration & FrameLast, 0);
    EXPECT_EQ(head.FrameDuration & FrameLast, 0);
    // The mask leaves out the top bit; the low seven hold the time.
    EXPECT_EQ(head.FrameCountdown & 0x7f, kFrameTime);
    EXPECT_EQ(tail.FrameCountdown & 0x7f, kFrameTime);
    EXPECT_EQ(tail.MeshCount[MeshFineOpaque], 1);  // the tail's own one-voxel model
    EXPECT_EQ(tail.PosX, head.PosX);
    EXPECT_EQ(tail.Lights, nullptr);
    // A rebuild replaces the ring rather than adding to it.
    head.GfxFlags |= GfxRebuild;
    BuildBlockCache(MakeBlock(kAnimHead), Own(), 10, 10, 10, player, head, nullptr);
    ASSERT_NE(head.NextFrame, nullptr);
    EXPECT_EQ(head.NextFrame->NextFrame, &head);
}

TEST_F(BlockCacheTest, AnimationFramesKeepNoPointerIntoTheBlocksLightList) {
    // A lamp of the test's own: a row given a light colour.
    ComponentTable[kAlpha150].lightRed = 255;
    GraphicBlock& head = Place(MakeBlock(kAnimHead), 10, 10, 10);
    ASSERT_EQ(PlaceBlock(Own(), MakeBlock(kAlpha150), 12, 10, 10), 1);
    ASSERT_NE(head.Lights, nullptr);
    head.GfxFlags |= GfxRebuild;
    ASSERT_EQ(BuildBlockCache(MakeBlock(kAnimHead), Own(), 10, 10, 10, player, head, nullptr), 1);
    ASSERT_NE(head.NextFrame, nullptr);
    for (GraphicBlock* frame = head.NextFrame; frame != &head; frame = frame->NextFrame) {
        EXPECT_EQ(frame->Lights, nullptr);
        EXPECT_EQ(frame->LightCount, 0);
    }
    // The lamp goes, which frees the list, and another lamp gives a new one
    // while the ring of the old build still stands: every frame shows the
    // block by the new list.
    ASSERT_TRUE(RemoveBlock(Own(), 12, 10, 10));
    ASSERT_EQ(head.Lights, nullptr);
    ASSERT_EQ(PlaceBlock(Own(), MakeBlock(kAlpha150), 10, 12, 10), 1);
    ASSERT_NE(head.Lights, nullptr);
    for (int emission = 0; emission < 2 * kFrameTime; ++emission)
        ASSERT_TRUE(EmitWholeBlock(&head, GameVoxelList, MakeBlock(kAnimHead), Own()));
    for (GraphicBlock* frame = head.NextFrame; frame != &head; frame = frame->NextFrame)
        EXPECT_EQ(frame->Lights, nullptr);
}

TEST_F(BlockCacheTest, FlashlightLightsTheNearFace) {
    // Switched on before the build, because the light is worked into the colours there.
    GameOptions.flashlight = 1;
    // One block in front of the cube's +z face, which lies at z 11.
    player.shipPos[0] = 10.5f;
    player.shipPos[1] = 10.5f;
    player.shipPos[2] = 12.0f;
    GraphicBlock& graphic = Build(MakeBlock(kCube));
    int lit = 0;
    for (int i = 0; i < graphic.MeshCount[MeshFineOpaque]; ++i) {
        if (graphic.Mesh->Colours[MeshFineOpaque][i].R > 0) ++lit;
    }
    EXPECT_GT(lit, 0);
    EXPECT_GT(graphic.LitColour[0], 0);
}

// A component that gives light glows: its voxels of their own colour are
// drawn opaque at that colour, unlit and marked to be left unshaded, even in
// the dark. The same model without a light, or painted in the material's
// colour, is lit as any block (black in the dark).
TEST_F(BlockCacheTest, ALightsOwnColouredVoxelsGlowAtTheirFullColour) {
    ComponentTable[kGlassCube].lightRed = 255;
    ComponentTable[kPaintCube].lightRed = 255;
    const struct {
        uint16_t component;
        bool glows;
    } cases[] = {{kGlassCube, true}, {kPaintCube, false}, {kCube, false}};
    int x = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        const GraphicBlock& graphic = Build(MakeBlock(c.component), x += 10);
        ASSERT_GT(graphic.MeshCount[MeshFineOpaque], 0);
        EXPECT_EQ(graphic.MeshCount[MeshFineTranslucent], 0);
        for (int i = 0; i < graphic.MeshCount[MeshFineOpaque]; ++i) {
            const CacheColour& colour = graphic.Mesh->Colours[MeshFineOpaque][i];
            ASSERT_EQ(colour.R, c.glows ? 200 : 0) << i;
            ASSERT_EQ(colour.A, c.glows ? kGlowAlpha : 255) << i;
        }
    }
}

TEST_F(BlockCacheTest, RebuildShipCachesBuildsEveryBlockInFull) {
    GraphicBlock& a = Place(MakeBlock(kCube), 10, 10, 10);
    // An empty cell between the two keeps both shells complete.
    GraphicBlock& b = Place(MakeBlock(kGlassCube), 12, 10, 10);
    RebuildShipCaches(Own(), player);
    EXPECT_TRUE(HasMeshCaches(b));
    EXPECT_EQ(b.MeshCount[MeshFineTranslucent], 1352);
    // Caches still present: their level-0 count must not read as a preview.
    RebuildShipCaches(Own(), player);
    EXPECT_EQ(a.MeshCount[MeshFineOpaque], 1352);
    // If the count of 1352 were taken for a preview, the merged lists would be empty and this
    // would be 0, not 56.
    EXPECT_EQ(a.MeshCount[MeshCoarse], 56);
}

}  // namespace

#include "voxel/block_cache_build.h"

namespace {

TEST(CacheInverseTest, MatchesTheOrientationMappingForEveryFacingAndRotation) {
    for (int facing = 1; facing <= 6; ++facing) {
        for (int rotation = 0; rotation < 4; ++rotation) {
            CacheBuild build{};
            // The orientation has to be filled in first, since PrepareInverse works from it and
            // LocalOf then uses the result for each voxel.
            ASSERT_TRUE(GetOrientation(facing, rotation, build.orientation));
            PrepareInverse(build);
            for (int index = 0; index < kModelVoxels; ++index) {
                int x, y, z;
                LocalFromModel(facing, rotation, index, x, y, z);
                int local[3];
                LocalOf(build, index, local);
                // ASSERT stops at the first mismatch; a wrong mapping would otherwise report
                // thousands.
                ASSERT_TRUE(local[0] == x && local[1] == y && local[2] == z)
                    << facing << " " << rotation << " " << index;
            }
        }
    }
}

}  // namespace

// The flashlight's light is baked into the caches, so switching it, or
// carrying it a block on, asks the blocks in its reach for a rebuild; the
// blocks beyond keep their caches.
TEST_F(BlockCacheTest, SwitchingOrCarryingTheFlashlightRebuildsWhatItReaches) {
    GraphicBlock& near = Place(MakeBlock(kCube), 10, 10, 10);
    // Thirty blocks along x from the player, against about four for the near one.
    GraphicBlock& far = Place(MakeBlock(kCube), 40, 10, 10);
    player.shipPos[0] = 10.5f;
    player.shipPos[1] = 10.5f;
    player.shipPos[2] = 14.5f;
    RebuildShipCaches(Own(), player);
    auto marked = [](const GraphicBlock& graphic) { return (graphic.GfxFlags & GfxRebuild) != 0; };
    // The follower remembers the light between calls, so what an earlier test left has to go
    // first.
    ResetFlashlightFollower();
    FollowFlashlight(Own(), player);
    EXPECT_FALSE(marked(near));  // the first look only notes where the light is

    GameOptions.flashlight = 1;
    FollowFlashlight(Own(), player);
    EXPECT_TRUE(marked(near));
    EXPECT_FALSE(marked(far));

    // Clears the marks, so the next one can only come from a later FollowFlashlight.
    RebuildShipCaches(Own(), player);
    player.shipPos[2] = 14.8f;  // under a block on: nothing new
    FollowFlashlight(Own(), player);
    EXPECT_FALSE(marked(near));
    // 1.5 blocks on from the 14.5 where the light was last taken up, against 0.3 in the step
    // before.
    player.shipPos[2] = 16.0f;
    FollowFlashlight(Own(), player);
    EXPECT_TRUE(marked(near));
    EXPECT_FALSE(marked(far));
}
