#include "world/lighting.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/light_batch.h"
#include "world_fixture.h"

namespace {

class Lighting : public WorldTest {
protected:
    // Needs a block at the position: a failed lookup is recorded, but the pointer is dereferenced
    // all the same.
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
        // An empty cell counts as zero entries, which lets MostEntriesOf sweep a cube that is
        // mostly open space.
        if (!LocateBlock(ship, x, y, z, block, graphic)) return 0;
        int n = 0;
        for (int e = 0; e < graphic->LightCount; ++e) {
            const LightEntry& entry = graphic->Lights[e];
            // The offset runs from block to lamp: a block at x 105 lit from x 100 holds Dx = -5.
            // Adding the comparison as 0 or 1 also counts duplicates, so a lamp entered twice
            // gives 2.
            n += entry.Dx == sx - x && entry.Dy == sy - y && entry.Dz == sz - z;
        }
        return n;
    }
    // The most entries of one light that any block of the cube around it holds.
    int MostEntriesOf(int sx, int sy, int sz) {
        int most = 0;
        // Light reaches at most 15 cells along an axis, since 16 x 16 = 256 exceeds 255, so this
        // cube takes in the whole reach. The lamp's own cell is skipped because a lamp also lights
        // itself, and after its removal or overwriting that cell needs a check of its own.
        for (int i = sx - 16; i < sx + 16; ++i)
            for (int j = sy - 16; j < sy + 16; ++j)
                for (int k = sz - 16; k < sz + 16; ++k)
                    if (i != sx || j != sy || k != sz) most = std::max(most, EntriesOf(i, j, k, sx, sy, sz));
        return most;
    }
    // A floor of 22 by 22 cubes at height y. A failed assertion leaves this helper but does not
    // stop the calling test.
    void PlaceSlab(int y) {
        for (int x = 90; x < 112; ++x)
            for (int z = 90; z < 112; ++z) ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), x, y, z), 1);
    }
};

// The colour is fixed at 9, 8, 7, so a test can tell whether an entry was moved with its fields
// intact.
LightEntry Entry(int dx, int dy, int dz, uint8_t steps = 0) {
    return LightEntry{static_cast<int8_t>(dx), static_cast<int8_t>(dy), static_cast<int8_t>(dz), 9, 8, 7, steps};
}

}  // namespace

TEST_F(Lighting, ReachEndsAtSquaredDistance255) {
    struct Case {
        int x, y, z;
        int entries;
    };
    // The squared distances are 15 x 15 = 225 and 11 x 11 + 11 x 11 = 242, both within 255, then
    // 16 x 16 = 256 on either side, just beyond it. The diagonal case shows that the reach is a
    // sphere and not a cube.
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
    // Here the lamp stands first, so the entry must come from placing the cube and not from
    // casting the lamp.
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 105, 100, 100), 1);
    EXPECT_EQ(EntriesOf(105, 100, 100, 100, 100, 100), 1);
}

TEST_F(Lighting, RemovingALightLeavesNoEntryPointingAtIt) {
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    // This confirms that the floor was lit, without which the zero count after the removal would
    // prove nothing.
    ASSERT_EQ(EntriesOf(100, 99, 100, 100, 100, 100), 1);
    ASSERT_TRUE(RemoveBlock(ship, 100, 100, 100));
    EXPECT_EQ(MostEntriesOf(100, 100, 100), 0);
}

TEST_F(Lighting, OverwritingALightRemovesIt) {
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    // The cube goes straight over the lamp with no RemoveBlock between, so placement itself has to
    // withdraw the old light, including the entry the lamp held for its own cell.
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
            // Steps carries the slot number here. The newcomer has Steps 0, so finding 0 in slot 3
            // or 11 shows that the whole entry was replaced and not just its offset.
            ASSERT_EQ(AddLightEntry(ship, Entry(e == 3 ? 5 : 3, 0, 0, static_cast<uint8_t>(e)), 50, 50, 50),
                      LookupFound);
        }
        ASSERT_EQ(AddLightEntry(ship, c.thirteenth, 50, 50, 50), LookupFound);
        EXPECT_EQ(graphic.LightCount, MaxLightEntries);
        EXPECT_EQ(graphic.Lights[c.replaced].Dx, c.thirteenth.Dx);
        EXPECT_EQ(graphic.Lights[c.replaced].Dz, c.thirteenth.Dz);
        EXPECT_EQ(graphic.Lights[c.replaced].Steps, 0);
        // Removing the block drops its full list, so the next case fills an empty one.
        RemoveBlock(ship, 50, 50, 50);
    }
}

TEST_F(Lighting, RemovingEntriesKeepsTheRestWhole) {
    ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 50, 50, 50), 1);
    GraphicBlock& graphic = GraphicOf(50, 50, 50);
    // Nothing matches, and the answer is 6 both for an empty list and, below, for a list that
    // holds another entry. The list is left as it was in both cases.
    EXPECT_EQ(RemoveLightEntry(ship, 1, 1, 1, 50, 50, 50), 6);
    ASSERT_EQ(AddLightEntry(ship, Entry(1, 0, 0, 1), 50, 50, 50), LookupFound);
    EXPECT_EQ(RemoveLightEntry(ship, 0, 1, 0, 50, 50, 50), 6);
    EXPECT_EQ(graphic.LightCount, 1);
    ASSERT_EQ(AddLightEntry(ship, Entry(2, 0, 0, 2), 50, 50, 50), LookupFound);
    ASSERT_EQ(AddLightEntry(ship, Entry(3, 0, 0, 3), 50, 50, 50), LookupFound);
    // The middle one of three entries goes, and the one at offset 3 must then sit in slot 1 with
    // its colour and steps, leaving no gap.
    EXPECT_EQ(RemoveLightEntry(ship, 2, 0, 0, 50, 50, 50), LookupFound);
    ASSERT_EQ(graphic.LightCount, 2);
    EXPECT_EQ(graphic.Lights[1].Dx, 3);
    EXPECT_EQ(graphic.Lights[1].R, 9);
    EXPECT_EQ(graphic.Lights[1].B, 7);
    EXPECT_EQ(graphic.Lights[1].Steps, 3);
    // Two kinds of miss are told apart: an empty cell beside an existing block, and a position so
    // far off that its super chunk was never created.
    EXPECT_EQ(AddLightEntry(ship, Entry(1, 0, 0), 50, 51, 50), LookupEmpty);
    EXPECT_EQ(AddLightEntry(ship, Entry(1, 0, 0), 50, 500, 50), LookupNoSuperChunk);
}

TEST_F(Lighting, ShadowedLightStopsAtTheFirstWallAndPassesFiveGlassCells) {
    GameOptions.experimentalLight = 1;
    // Bars three blocks thick, so that no light grazes the middle line.
    for (int x = 99; x <= 101; ++x)
        for (int y = 99; y <= 101; ++y) {
            for (int z = 101; z <= 106; ++z) ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), x, y, z), 1);
            for (int z = 99; z >= 93; --z) ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube, kGlass), x, y, z), 1);
        }
    // The bars reach up to y 101, so y 102 to 104 stay open and this block sees the lamp directly.
    ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), 100, 105, 100), 1);  // across open cells
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    struct Case {
        int y, z;
        int steps;  // -1: no entry
    };
    // Steel: only the first block sees the light. Glass: each cell passed
    // counts, the sixth stops it.
    const Case cases[] = {{100, 101, 0}, {100, 102, -1}, {100, 106, -1}, {100, 99, 0},
                          {100, 98, 1},  {100, 94, 5},   {100, 93, -1},  {105, 100, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(EntriesOf(100, c.y, c.z, 100, 100, 100), c.steps < 0 ? 0 : 1) << c.y << " " << c.z;
        if (c.steps >= 0) {
            EXPECT_EQ(GraphicOf(100, c.y, c.z).Lights[0].Steps, c.steps) << c.z;
        }
    }
}

TEST_F(Lighting, ShadowedLightReachesAnOpenFloorAndAFloorItLiesIn) {
    GameOptions.experimentalLight = 1;
    // One lamp hangs three cells above the floor at y 99, one lies in it.
    for (int x = 80; x < 121; ++x)
        for (int z = 80; z < 121; ++z) ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), x, 99, z), 1);
    // The second floor is 40 cells below the first, well past the reach of 15, so neither lamp
    // adds entries to the other's floor. Both floors extend 20 cells from the lamps' column, so
    // their edges do not cut the lit area short.
    for (int x = 80; x < 121; ++x)
        for (int z = 80; z < 121; ++z) ASSERT_EQ(PlaceBlockAt(ship, MakeBlock(kCube), x, 59, z), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 102, 100), 1);
    // This lamp replaces the floor cube in that cell, so light must travel along the surface it is
    // set into.
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 59, 100), 1);
    int hung = 0, hungReach = 0, flush = 0;
    for (int x = 80; x < 121; ++x)
        for (int z = 80; z < 121; ++z) {
            int dx = x - 100, dz = z - 100;
            // The 9 is the squared height difference, 102 - 99 = 3. A floor cell 15 away along x
            // gives 225 + 9 = 234 and counts; one at 15 and 5 gives 225 + 9 + 25 = 259 and does
            // not.
            hungReach += dx * dx + 9 + dz * dz <= 255;
            hung += EntriesOf(x, 99, z, 100, 102, 100);
            flush += dx * dx + dz * dz <= 25 && EntriesOf(x, 59, z, 100, 59, 100) == 1;
        }
    EXPECT_EQ(hung, hungReach);
    // A circle of radius 5 on the grid holds 81 cells, the lamp's own cell among them.
    EXPECT_EQ(flush, 81);
}

TEST_F(Lighting, AClosedRoomKeepsItsLightInside) {
    GameOptions.experimentalLight = 1;
    // A hollow steel box from 95 to 105 on each axis, a lamp in its middle,
    // a block outside beside the +x wall and one across the room.
    for (int x = 95; x <= 105; ++x)
        for (int y = 95; y <= 105; ++y)
            for (int z = 95; z <= 105; ++z) {
                bool shell = x == 95 || x == 105 || y == 95 || y == 105 || z == 95 || z == 105;
                if (shell) {
                    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), x, y, z), 1);
                }
            }
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 107, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    // This block arrives after the lamp, so the light already on the wall at z 95 has to be
    // withdrawn, not merely never cast.
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 100, 100, 98), 1);
    EXPECT_EQ(EntriesOf(100, 100, 100, 100, 100, 100), 1);  // its own faces
    EXPECT_EQ(EntriesOf(105, 100, 100, 100, 100, 100), 1);  // the inside of the wall
    EXPECT_EQ(EntriesOf(100, 95, 101, 100, 100, 100), 1);
    EXPECT_EQ(EntriesOf(100, 100, 95, 100, 100, 100), 0);   // behind the block at 98
    EXPECT_EQ(EntriesOf(107, 100, 100, 100, 100, 100), 0);  // outside
    // An opening lets the light out; closing it again shuts it in.
    ASSERT_TRUE(RemoveBlock(ship, 105, 100, 100));
    EXPECT_EQ(EntriesOf(107, 100, 100, 100, 100, 100), 1);
    ASSERT_TRUE(RemoveBlock(ship, 100, 100, 98));
    EXPECT_EQ(EntriesOf(100, 100, 95, 100, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 105, 100, 100), 1);
    EXPECT_EQ(EntriesOf(107, 100, 100, 100, 100, 100), 0);
    // Four edits around the lamp have each changed what it can reach; none may have added a second
    // entry where one already stood.
    EXPECT_EQ(MostEntriesOf(100, 100, 100), 1);
}

TEST_F(Lighting, ARecastLightNeverLeavesTwoEntriesInOneBlock) {
    GameOptions.experimentalLight = 1;
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 110, 100, 100), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 90, 100, 100), 1);
    // Removing a plain block near a lamp changes its shadows. The floor and the block at x 90 were
    // lit before and stay lit, so they are where a repeated cast could leave duplicates.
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
    // MostEntriesOf skips the lamp's own cell, so that cell is checked here, after edits to the
    // block right below the lamp.
    EXPECT_EQ(EntriesOf(100, 100, 100, 100, 100, 100), 1);
    EXPECT_EQ(GraphicOf(100, 100, 100).LightCount, 1);
}

TEST_F(Lighting, ClearAndLightAllRebuildTheLists) {
    PlaceSlab(99);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 100), 1);
    // The lists go, but the lamp stays in place as a block, which is what LightAll needs to cast
    // from.
    ClearAllLights(ship);
    EXPECT_EQ(GraphicOf(100, 99, 100).LightCount, 0);
    EXPECT_EQ(GraphicOf(100, 99, 100).Lights, nullptr);
    LightAll(ship);
    EXPECT_EQ(EntriesOf(100, 99, 100, 100, 100, 100), 1);
    EXPECT_EQ(MostEntriesOf(100, 100, 100), 1);
}

namespace {

// One edit of the comparison: a block placed, or (component 0) removed.
struct Edit {
    int x, y, z;
    uint16_t component;
};

void ApplyEdit(Ship& ship, const Edit& edit) {
    if (edit.component == 0) {
        // The removal must succeed, so an edit list may name component 0 only where a block stands
        // at that point.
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

// The parameter is the value of experimentalLight, so both tests run with and without shadows.
class LightBatch : public Lighting, public ::testing::WithParamInterface<int> {
protected:
    // Both ships get the same floor and a lamp that no edit touches, so some light has to survive
    // the edits.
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
    // The batch opens after both ships are prepared, so only the edits are deferred.
    BeginLightBatch();
    for (size_t e = 0; e < std::size(kEdits); ++e) {
        // A nested batch ends without relighting.
        if (e == 3) BeginLightBatch();
        ApplyEdit(batched, kEdits[e]);
        // The inner batch covers edits 3 to 6, and edits 7 to 11 still run inside the outer one.
        if (e == 6) EndLightBatch();
    }
    // Lists are compared only after this outer end, when the postponed relighting has been done.
    EndLightBatch();
    EXPECT_EQ(LightingOf(batched), LightingOf(ship));
    FreeShip(batched);
}

INSTANTIATE_TEST_SUITE_P(LightModes, LightBatch, ::testing::Values(0, 1));

TEST_P(LightBatch, EditsOneByOneLeaveTheListsAFreshCastGives) {
    GameOptions.experimentalLight = GetParam();
    // A fixed seed repeats the same edits in both modes and on later runs with the same library.
    std::srand(7);
    // Lamps and walls placed and removed at random in a small room of space;
    // at most twelve lamps, so no list has to choose which to keep.
    int lampsPlaced = 0;
    for (int n = 0; n < 400; ++n) {
        int x = 100 + std::rand() % 12, y = 100 + std::rand() % 6, z = 100 + std::rand() % 12;
        int pick = std::rand() % 10;
        if (pick < 3) {
            // The result is ignored because the cell may well be empty.
            RemoveBlock(ship, x, y, z);
        } else {
            Block* block;
            GraphicBlock* graphic;
            bool lamps = LocateBlock(ship, x, y, z, block, graphic) && block->Component == kLamp;
            // Of the ten picks, 0 to 2 remove, 8 places glass and 9 asks for a lamp. A 9 falls
            // back to a steel cube when the cell already holds a lamp or twelve have been placed.
            // The count never goes down on removal, so the number of standing lamps cannot exceed
            // it.
            uint16_t component = pick == 9 && !lamps && lampsPlaced < MaxLightEntries ? kLamp : kCube;
            lampsPlaced += component == kLamp;
            ASSERT_EQ(PlaceBlock(ship, MakeBlock(component, pick == 8 ? kGlass : kSteel), x, y, z), 1);
        }
    }
    // The edited lists are copied out before the clear, since the rebuild reuses the same ship.
    std::vector<LitBlock> edited = LightingOf(ship);
    ClearAllLights(ship);
    LightAll(ship);
    EXPECT_EQ(edited, LightingOf(ship));
}

TEST_P(LightBatch, LightsAtBothEndsOfTheShipsSpaceAreLit) {
    GameOptions.experimentalLight = GetParam();
    const int ends[2] = {5, ShipSpan - 6};
    BeginLightBatch();
    for (int end : ends) {
        ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), end, end, end), 1);
        ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), end + 1, end, end), 1);
    }
    EndLightBatch();
    for (int end : ends) EXPECT_EQ(EntriesOf(end, end, end, end + 1, end, end), 1);
    ClearAllLights(ship);
    LightAll(ship);
    for (int end : ends) EXPECT_EQ(EntriesOf(end, end, end, end + 1, end, end), 1);
}

// A light 12 cells away, in the Chunk two over, still reaches a block a
// batch places, in either mode.
TEST_P(LightBatch, ABatchedBlockGathersALightTwoChunksAway) {
    GameOptions.experimentalLight = GetParam();
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kLamp), 100, 100, 109), 1);
    BeginLightBatch();
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(kCube), 100, 100, 121), 1);
    EndLightBatch();
    EXPECT_EQ(EntriesOf(100, 100, 121, 100, 100, 109), 1);
}
