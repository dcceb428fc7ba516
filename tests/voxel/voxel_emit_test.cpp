/*
 * Runs the emitters on single blocks and reads back what they append to the produced half of the
 * voxel list: four floats (position and size) and four colour bytes per voxel. Block tests mostly
 * place a block, build its cache and then emit, since the cached levels can give nothing before
 * the build. All emitters append at producedCount, so a test that wants a fresh list sets it to
 * zero first.
 */
#include "voxel/voxel_emit.h"

#include <cstring>
#include <vector>

#include "voxel/block_cache.h"
#include "voxel/other_ships.h"
#include "voxel_fixture.h"

namespace {

class VoxelEmitTest : public VoxelTest {};

// WalkFrames moves the ring's clock on with each call, so calls count as time here. With 17
// emissions per frame, calls 0 to 16 give the head, 17 to 33 the tail and 34 to 50 the head again.
TEST_F(VoxelEmitTest, RingOfTwoFramesShowsEachForItsDuration) {
    GraphicBlock& head = Place(MakeBlock(kAnimHead), 10, 10, 10);
    // One build of the head is enough: it links the tail as NextFrame and caches it too, for the
    // tail is never built by itself here.
    BuildBlockCache(MakeBlock(kAnimHead), Own(), 10, 10, 10, player, head, nullptr);
    GraphicBlock* tail = head.NextFrame;
    ASSERT_NE(tail, nullptr);
    for (int emission = 0; emission < 3 * kFrameTime; ++emission) {
        GraphicBlock* expected = (emission / kFrameTime) % 2 == 0 ? &head : tail;
        ASSERT_EQ(WalkFrames(&head, MeshFineOpaque), expected) << emission;
    }
    // Next comes the tail, and the fine emitter shows its own single voxel.
    GameVoxelList.producedCount = 0;
    // EmitFine takes a step of the same clock, number 51, and 51 / 17 = 3 is odd: the tail's turn.
    // Its one voxel counts 4 because producedCount counts components.
    ASSERT_TRUE(EmitFine(&head, GameVoxelList));
    EXPECT_EQ(GameVoxelList.producedCount, 4);
}

TEST_F(VoxelEmitTest, CacheLevelsLandAtTheirShiftAndSize) {
    GraphicBlock& graphic = Place(MakeBlock(kCube), 10, 20, 30);
    BuildBlockCache(MakeBlock(kCube), Own(), 10, 20, 30, player, graphic, nullptr);
    struct Case {
        bool (*emit)(GraphicBlock*, VoxelList&);
        int level;
        float shift, size;
    };
    // The shift moves the position from the centre of a fine voxel to that of a larger cell: (size
    // - 1) / 32, so 1 / 32 for size 2 and 3 / 32 for size 4.
    const Case cases[] = {{EmitFine, MeshFineOpaque, 0.0f, 1.0f},
                          {EmitMedium, MeshMedium, 0.03125f, 2.0f},
                          {EmitCoarse, MeshCoarse, 0.09375f, 4.0f}};
    for (const Case& c : cases) {
        GameVoxelList.producedCount = 0;
        ASSERT_TRUE(c.emit(&graphic, GameVoxelList));
        ASSERT_EQ(GameVoxelList.producedCount, 4 * graphic.MeshCount[c.level]);
        const CacheVoxel& v = graphic.Mesh->Voxels[c.level][0];
        const float* f = GameVoxelList.producedFloats;
        EXPECT_FLOAT_EQ(f[0], 10 + v.X / 16.0f + c.shift);
        EXPECT_FLOAT_EQ(f[1], 20 + v.Y / 16.0f + c.shift);
        EXPECT_FLOAT_EQ(f[2], 30 + v.Z / 16.0f + c.shift);
        EXPECT_FLOAT_EQ(f[3], c.size);
        EXPECT_EQ(0, std::memcmp(GameVoxelList.producedBytes, graphic.Mesh->Colours[c.level],
                                 4 * graphic.MeshCount[c.level]));
    }
}

TEST_F(VoxelEmitTest, MissingCacheEmitsNothingButTheWholeBlock) {
    GraphicBlock& graphic = Place(MakeBlock(kCube), 10, 20, 30);
    // No cache was built, so the levels answer false and leave the count at zero; the single voxel
    // below is the whole block's alone.
    EXPECT_FALSE(EmitFine(&graphic, GameVoxelList));
    EXPECT_FALSE(EmitCoarse(&graphic, GameVoxelList));
    EXPECT_EQ(GameVoxelList.producedCount, 0);
    EXPECT_TRUE(EmitWholeBlock(&graphic, GameVoxelList, *BlockAt(10, 20, 30), Own()));
    ASSERT_EQ(GameVoxelList.producedCount, 4);
    // 10 + 15 / 32: the block's centre, given like the other positions relative to the centre of a
    // fine voxel.
    EXPECT_FLOAT_EQ(GameVoxelList.producedFloats[0], 10.46875f);
    EXPECT_FLOAT_EQ(GameVoxelList.producedFloats[3], 15.875f);
    EXPECT_FALSE(EmitWholeBlock(nullptr, GameVoxelList, *BlockAt(10, 20, 30), Own()));
}

TEST_F(VoxelEmitTest, WholeBlockRedOfZeroIsStoredAsOne) {
    GraphicBlock& graphic = Place(MakeBlock(kCube, kSoot), 10, 20, 30);
    EmitWholeBlock(&graphic, GameVoxelList, *BlockAt(10, 20, 30), Own());
    // The raised red is kept in the block as well as in the list, so both are checked.
    EXPECT_EQ(graphic.LitColour[0], 1);
    EXPECT_EQ(GameVoxelList.producedBytes[0], 1);
    EXPECT_EQ(GameVoxelList.producedBytes[3], 255);
}

TEST_F(VoxelEmitTest, TranslucentSorterEmitsNearestFirst) {
    GraphicBlock& graphic = Place(MakeBlock(kGlassCube, kGlass), 10, 10, 10);
    BuildBlockCache(MakeBlock(kGlassCube, kGlass), Own(), 10, 10, 10, player, graphic, nullptr);
    const float viewer[3] = {10.5f, 10.5f, 40.0f};
    ASSERT_TRUE(EmitTranslucentSorted(&graphic, GameVoxelList, viewer));
    // Only the shell of the glass cube is kept: 16^3 - 14^3 = 4096 - 2744 = 1352 voxels.
    ASSERT_EQ(GameVoxelList.producedCount, 4 * 1352);
    float last = 0.0f;
    for (int i = 0; i < 1352; ++i) {
        const float* f = GameVoxelList.producedFloats + 4 * i;
        // The order is by the sum of the axis distances, not the straight-line distance. Equal
        // sums are common in a cube, so neighbours in the list may tie.
        const float d = std::abs(viewer[0] - f[0]) + std::abs(viewer[1] - f[1]) + std::abs(viewer[2] - f[2]);
        ASSERT_GE(d, last) << i;
        last = d;
    }
}

// The sparkle keeps the sorted order and brightens a few voxels: those whose
// hash of position, seed and red falls under 0.04.
TEST_F(VoxelEmitTest, SparkleBrightensAFewVoxelsInPlace) {
    GraphicBlock& graphic = Place(MakeBlock(kGlassCube, kGlass), 10, 10, 10);
    // Lit, so that the glass has a colour to brighten.
    LightEntry light{1, 0, 0, 255, 255, 255, 0};
    graphic.Lights = &light;
    graphic.LightCount = 1;
    BuildBlockCache(MakeBlock(kGlassCube, kGlass), Own(), 10, 10, 10, player, graphic, nullptr);
    // The light is a local variable and the block outlives the test, so it has to be detached
    // here. The build has already put its effect into the cached colours.
    graphic.Lights = nullptr;
    graphic.LightCount = 0;
    const float viewer[3] = {10.5f, 10.5f, 40.0f};
    ASSERT_TRUE(EmitTranslucentSorted(&graphic, GameVoxelList, viewer));
    const int count = GameVoxelList.producedCount;
    // Copies are needed: the sparkle run starts again at zero and writes over the same arrays.
    const std::vector<float> floats(GameVoxelList.producedFloats, GameVoxelList.producedFloats + count);
    const std::vector<uint8_t> plain(GameVoxelList.producedBytes, GameVoxelList.producedBytes + count);
    GameVoxelList.producedCount = 0;
    ASSERT_TRUE(EmitTranslucentSparkle(&graphic, GameVoxelList, viewer, 7));
    ASSERT_EQ(GameVoxelList.producedCount, count);
    int glints = 0;
    int glintSum = 0;  // of the brightened channels
    for (int i = 0; i < count; i += 4) {
        ASSERT_EQ(0, std::memcmp(GameVoxelList.producedFloats + i, floats.data() + i, 4 * sizeof(float))) << i;
        const uint8_t* c = GameVoxelList.producedBytes + i;
        if (std::memcmp(c, plain.data() + i, 4) == 0) continue;
        ++glints;
        EXPECT_EQ(c[3], plain[i + 3]);
        for (int k = 0; k < 3; ++k) {
            // A glint may leave a channel as it was, but never darkens one, and it leaves alpha
            // alone.
            EXPECT_GE(c[k], plain[i + k]) << i;
            glintSum += c[k];
        }
    }
    // Pinned: another hash or brightening would change them.
    EXPECT_EQ(glints, 73);
    EXPECT_EQ(glintSum, 41781);
}

TEST_F(VoxelEmitTest, ListStopsAtTheUploadLimit) {
    VoxelListLimit = 100;
    GraphicBlock& graphic = Place(MakeBlock(kCube), 10, 10, 10);
    BuildBlockCache(MakeBlock(kCube), Own(), 10, 10, 10, player, graphic, nullptr);
    EXPECT_TRUE(EmitFine(&graphic, GameVoxelList));
    // The limit counts voxels and producedCount components: 100 * 4 = 400 of the cube's 1352
    // voxels. A cut list still answers true, and a full one takes nothing more.
    EXPECT_EQ(GameVoxelList.producedCount, 400);
    EXPECT_TRUE(EmitWholeBlock(&graphic, GameVoxelList, *BlockAt(10, 10, 10), Own()));
    EXPECT_EQ(GameVoxelList.producedCount, 400);
}

TEST_F(VoxelEmitTest, ParticleAlphaFollowsItsLife) {
    GameOptions.explosionFade = 12;
    // Life 8 of 12 gives 255 * 8 / 12 = 170. By that ratio 9 would give 191, but it is still drawn
    // at full alpha.
    const struct { uint8_t life, alpha; } cases[] = {{12, 255}, {9, 255}, {8, 170}, {0, 0}};
    for (const auto& c : cases) AppendFreeVoxel(FreeVoxel{1, 2, 3, 0, 0, 0, 10, 20, 30, c.life});
    EmitParticles(GameVoxelList);
    ASSERT_EQ(GameVoxelList.producedCount, 16);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GameVoxelList.producedBytes[4 * i + 3], cases[i].alpha) << i;
    EXPECT_FLOAT_EQ(GameVoxelList.producedFloats[3], 0.7f);
}

TEST_F(VoxelEmitTest, ManyParticlesGrowTheCapacityInOneStep) {
    for (int i = 0; i < 5000; ++i) AppendFreeVoxel(FreeVoxel{1, 2, 3, 0, 0, 0, 10, 20, 30, 5});
    const uint32_t before = VoxelCapacity;
    // Room for only two more voxels is left, without filling the list for real. The 5000 particles
    // need 20000 components, and the capacity must grow by just that, with no particle dropped.
    GameVoxelList.producedCount = static_cast<int32_t>(before) - 8;
    EmitParticles(GameVoxelList);
    EXPECT_EQ(VoxelCapacity, before + 20000);
    EXPECT_EQ(GameVoxelList.producedCount, static_cast<int32_t>(before) - 8 + 20000);
}

}  // namespace
