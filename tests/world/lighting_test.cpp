#include "world/lighting.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world_fixture.h"

namespace {

class Lighting : public WorldTest {
protected:
    GraphicBlock& GraphicOf(int x, int y, int z) {
        Block* block;
        GraphicBlock* graphic;
        EXPECT_TRUE(LocateBlock(ship, x, y, z, block, graphic));
        return *graphic;
    }
    // How many entries of the block at (x, y, z) point at (sx, sy, sz).
    int EntriesOf(int x, int y, int z, int sx, int sy, int sz) {
        Block* block;
        GraphicBlock* graphic;
        if (!LocateBlock(ship, x, y, z, block, graphic)) return 0;
        int n = 0;
        for (int e = 0; e < graphic->LightCount; ++e) {
            const LightEntry& entry = graphic->Lights[e];
            n += entry.Dx == sx - x && entry.Dy == sy - y && entry.Dz == sz - z;
        }
        return n;
    }
    // The most entries of one light that any block of the cube around it holds.
    int MostEntriesOf(int sx, int sy, int sz) {
        int most = 0;
        for (int i = sx - 16; i < sx + 16; ++i)
            for (int j = sy - 16; j < sy + 16; ++j)
                for (int k = sz - 16; k < sz + 16; ++k)
                    if (i != sx || j != sy || k != sz) most = std::max(most, EntriesOf(i, j, k, sx, sy, sz));
        return most;
    }
    void PlaceSlab(int y) {
        for (int x = 90; x < 112; ++x)
            for (int z = 90; z < 112; ++z) ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), x, y, z), 1);
    }
};

LightEntry Entry(int dx, int dy, int dz, uint8_t steps = 0) {
    return LightEntry{static_cast<int8_t>(dx), static_cast<int8_t>(dy), static_cast<int8_t>(dz), 9, 8, 7, steps};
}

}  // namespace

TEST_F(Lighting, ReachEndsAtSquaredDistance255) {
    struct Case {
        int x, y, z;
        int entries;
    };
    const Case cases[] = {{100, 100, 115, 1}, {111, 111, 100, 1}, {100, 100, 84, 0}, {100, 100, 116, 0}};
    for (const Case& c : cases) ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), c.x, c.y, c.z), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    for (const Case& c : cases) EXPECT_EQ(EntriesOf(c.x, c.y, c.z, 100, 100, 100), c.entries) << c.z;
    // The source lights itself, and its entry carries its colour.
    ASSERT_EQ(EntriesOf(100, 100, 100, 100, 100, 100), 1);
    const LightEntry& own = GraphicOf(100, 100, 100).Lights[0];
    EXPECT_EQ(own.R, 200);
    EXPECT_EQ(own.G, 100);
    EXPECT_EQ(own.B, 50);
}

TEST_F(Lighting, ANewBlockGathersTheLightsAroundIt) {
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 105, 100, 100), 1);
    EXPECT_EQ(EntriesOf(105, 100, 100, 100, 100, 100), 1);
}

TEST_F(Lighting, RemovingALightLeavesNoEntryPointingAtIt) {
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    ASSERT_EQ(EntriesOf(100, 99, 100, 100, 100, 100), 1);
    ASSERT_TRUE(RemoveBlock(ship, 100, 100, 100));
    EXPECT_EQ(MostEntriesOf(100, 100, 100), 0);
}

TEST_F(Lighting, OverwritingALightRemovesIt) {
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 100, 100, 100), 1);
    EXPECT_EQ(MostEntriesOf(100, 100, 100), 0);
    EXPECT_EQ(GraphicOf(100, 100, 100).LightCount, 0);
}

TEST_F(Lighting, AFullListKeepsTheNearerLights) {
    struct Case {
        LightEntry thirteenth;
        int replaced;
    };
    // Entries 0..11 at distances 3, 3, 3, 5, 3, ... : the first farther than
    // a distance-4 newcomer is entry 3; a distance-9 one replaces entry 11.
    const Case cases[] = {{Entry(4, 0, 0), 3}, {Entry(9, 0, 0), 11}, {Entry(0, 0, 5), 11}};
    for (const Case& c : cases) {
        ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 50, 50, 50), 1);
        GraphicBlock& graphic = GraphicOf(50, 50, 50);
        for (int e = 0; e < MaxLightEntries; ++e) {
            ASSERT_EQ(AddLightEntry(ship, Entry(e == 3 ? 5 : 3, 0, 0, static_cast<uint8_t>(e)), 50, 50, 50),
                      LookupFound);
        }
        ASSERT_EQ(AddLightEntry(ship, c.thirteenth, 50, 50, 50), LookupFound);
        EXPECT_EQ(graphic.LightCount, MaxLightEntries);
        EXPECT_EQ(graphic.Lights[c.replaced].Dx, c.thirteenth.Dx);
        EXPECT_EQ(graphic.Lights[c.replaced].Dz, c.thirteenth.Dz);
        EXPECT_EQ(graphic.Lights[c.replaced].Steps, 0);
        RemoveBlock(ship, 50, 50, 50);
    }
}

TEST_F(Lighting, RemovingEntriesKeepsTheRestWhole) {
    ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 50, 50, 50), 1);
    GraphicBlock& graphic = GraphicOf(50, 50, 50);
    EXPECT_EQ(RemoveLightEntry(ship, 1, 1, 1, 50, 50, 50), 6);
    ASSERT_EQ(AddLightEntry(ship, Entry(1, 0, 0, 1), 50, 50, 50), LookupFound);
    EXPECT_EQ(RemoveLightEntry(ship, 0, 1, 0, 50, 50, 50), 6);
    EXPECT_EQ(graphic.LightCount, 1);
    ASSERT_EQ(AddLightEntry(ship, Entry(2, 0, 0, 2), 50, 50, 50), LookupFound);
    ASSERT_EQ(AddLightEntry(ship, Entry(3, 0, 0, 3), 50, 50, 50), LookupFound);
    EXPECT_EQ(RemoveLightEntry(ship, 2, 0, 0, 50, 50, 50), LookupFound);
    ASSERT_EQ(graphic.LightCount, 2);
    EXPECT_EQ(graphic.Lights[1].Dx, 3);
    EXPECT_EQ(graphic.Lights[1].R, 9);
    EXPECT_EQ(graphic.Lights[1].B, 7);
    EXPECT_EQ(graphic.Lights[1].Steps, 3);
    EXPECT_EQ(AddLightEntry(ship, Entry(1, 0, 0), 50, 51, 50), LookupEmpty);
    EXPECT_EQ(AddLightEntry(ship, Entry(1, 0, 0), 50, 500, 50), LookupNoSuperChunk);
}

TEST_F(Lighting, ExperimentalLightCountsTheSourceCell) {
    GameOptions.experimentalLight = 1;
    ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 100, 100, 102), 1);  // 101 stays empty
    ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 100, 100, 99), 1);   // a direct neighbour
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    ASSERT_EQ(EntriesOf(100, 100, 102, 100, 100, 100), 1);
    EXPECT_EQ(GraphicOf(100, 100, 102).Lights[0].Steps, 1);
    ASSERT_EQ(EntriesOf(100, 100, 99, 100, 100, 100), 1);
    EXPECT_EQ(GraphicOf(100, 100, 99).Lights[0].Steps, 0);
}

TEST_F(Lighting, ExperimentalLightIsBlockedAfterFiveOccupiedSteps) {
    GameOptions.experimentalLight = 1;
    for (int z = 101; z <= 106; ++z) ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 100, 100, z), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    // Along one axis the two idle axes test the same occupied cell again, so
    // every block passed costs three steps; the source cell costs one.
    struct Case {
        int z;
        int steps;  // -1: no entry
    };
    const Case cases[] = {{101, 0}, {102, 2}, {103, 5}, {104, -1}, {106, -1}};
    for (const Case& c : cases) {
        ASSERT_EQ(EntriesOf(100, 100, c.z, 100, 100, 100), c.steps < 0 ? 0 : 1) << c.z;
        if (c.steps >= 0) {
            EXPECT_EQ(GraphicOf(100, 100, c.z).Lights[0].Steps, c.steps) << c.z;
        }
    }
}

TEST_F(Lighting, ARecastLightNeverLeavesTwoEntriesInOneBlock) {
    GameOptions.experimentalLight = 1;
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 110, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 90, 100, 100), 1);
    ASSERT_TRUE(RemoveBlock(ship, 110, 100, 100));
    EXPECT_EQ(MostEntriesOf(100, 100, 100), 1);
    EXPECT_EQ(EntriesOf(100, 99, 100, 100, 100, 100), 1);
}

TEST_F(Lighting, ARecastLightKeepsOneEntryInItsOwnCell) {
    GameOptions.experimentalLight = 1;
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 103, 100, 100), 1);
    ASSERT_TRUE(RemoveBlock(ship, 100, 99, 100));
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 100, 99, 100), 1);
    EXPECT_EQ(EntriesOf(100, 100, 100, 100, 100, 100), 1);
    EXPECT_EQ(GraphicOf(100, 100, 100).LightCount, 1);
}

TEST_F(Lighting, ClearAndLightAllRebuildTheLists) {
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    ClearAllLights(ship);
    EXPECT_EQ(GraphicOf(100, 99, 100).LightCount, 0);
    EXPECT_EQ(GraphicOf(100, 99, 100).Lights, nullptr);
    LightAll(ship);
    EXPECT_EQ(EntriesOf(100, 99, 100, 100, 100, 100), 1);
    EXPECT_EQ(MostEntriesOf(100, 100, 100), 1);
}

namespace {

// Every non-empty block with its light entries, sorted so that lists holding
// the same entries in another order compare equal.
using LitBlock = std::tuple<BlockRow, std::vector<std::tuple<int, int, int, int, int, int, int>>>;

std::vector<LitBlock> LightingOf(const Ship& ship) {
    std::vector<LitBlock> rows;
    ForEachBlock(ship, [&rows](const TreeIndex& index, const Block& block, const GraphicBlock* graphic) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        std::vector<std::tuple<int, int, int, int, int, int, int>> entries;
        for (int e = 0; graphic != nullptr && e < graphic->LightCount; ++e) {
            const LightEntry& l = graphic->Lights[e];
            entries.emplace_back(l.Dx, l.Dy, l.Dz, l.R, l.G, l.B, l.Steps);
        }
        std::sort(entries.begin(), entries.end());
        rows.emplace_back(BlockRow{x, y, z, block.Flags, block.Material, block.Component}, entries);
    });
    return rows;
}

// One edit of the comparison: a block placed, or (component 0) removed.
struct Edit {
    int x, y, z;
    uint16_t component;
};

void ApplyEdit(Ship& ship, const Edit& edit) {
    if (edit.component == 0) {
        ASSERT_TRUE(RemoveBlock(ship, edit.x, edit.y, edit.z));
    } else {
        ASSERT_EQ(PlaceBlock(ship, MakeBlock(edit.component), edit.x, edit.y, edit.z), 1);
    }
}

// Lamps placed, removed and overwritten among walls on a lit floor; no block
// is reached by more than twelve lights, so the kept entries do not depend on
// the casting order.
const Edit kEdits[] = {
    {100, 100, 100, kLamp}, {104, 100, 100, kCube}, {104, 101, 100, kCube}, {95, 100, 96, kLamp},
    {100, 100, 100, 0},     {97, 100, 97, kCube},   {104, 100, 100, 0},     {110, 100, 105, kLamp},
    {95, 100, 96, kCube},   {104, 100, 100, kLamp}, {102, 100, 99, kCube},  {97, 100, 97, 0},
};

class LightBatch : public Lighting, public ::testing::WithParamInterface<int> {
protected:
    void Prepare(Ship& target) {
        for (int x = 90; x < 112; ++x)
            for (int z = 90; z < 112; ++z) ASSERT_EQ(PlaceBlock(target, MakeBlock(kCube), x, 99, z), 1);
        ASSERT_EQ(PlaceBlock(target, MakeBlock(kLamp), 92, 100, 108), 1);
    }
};

}  // namespace

TEST_P(LightBatch, GivesTheListsOfOneByOneEdits) {
    GameOptions.experimentalLight = GetParam();
    Ship batched{};
    InitShip(batched);
    ASSERT_TRUE(CreateRoot(batched));
    Prepare(ship);
    Prepare(batched);
    for (const Edit& edit : kEdits) ApplyEdit(ship, edit);
    BeginLightBatch();
    for (size_t e = 0; e < std::size(kEdits); ++e) {
        // A nested batch ends without relighting.
        if (e == 3) BeginLightBatch();
        ApplyEdit(batched, kEdits[e]);
        if (e == 6) EndLightBatch();
    }
    EndLightBatch();
    EXPECT_EQ(LightingOf(batched), LightingOf(ship));
    FreeShip(batched);
}

INSTANTIATE_TEST_SUITE_P(LightModes, LightBatch, ::testing::Values(0, 1));
