// Large edits through the building tools: a 100 x 10 x 100 slab with a lamp
// every tenth block along x, put in by one paste and by one box fill, and
// the undo and redo of each. Each step runs once per benchmark: the ship is
// made ready outside the timing.
#include <memory>

#include <benchmark/benchmark.h>

#include "build/box_tool.h"
#include "build/clipboard.h"
#include "build/edit_history.h"
#include "defs/component.h"
#include "defs/material.h"
#include "world/block_access.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

constexpr uint16_t kCube = 1;
constexpr uint16_t kLamp = 2;
constexpr int kSlabX = 100, kSlabY = 10, kSlabZ = 100;
constexpr int kSlabBlocks = kSlabX * kSlabY * kSlabZ;
constexpr Cell kLow{5000, 5000, 5000};
constexpr Cell kHigh{5000 + kSlabX - 1, 5000 + kSlabY - 1, 5000 + kSlabZ - 1};

void FillModel(ComponentDef& row) {
    row.model = std::make_unique<ModelVoxel[]>(kModelVoxels);
    row.visibleModel = std::make_unique<ModelVoxel[]>(kModelVoxels);
    for (int i = 0; i < kModelVoxels; ++i) row.model[i] = ModelVoxel{200, 200, 200, 255, 0};
}

// One opaque material, a full cube (code 2, placed as it is) and a lamp.
void MakeTables() {
    MaterialTable.assign(3, MaterialDef{});
    MaterialTable[1].code = 1;
    MaterialTable[1].density = 100;
    MaterialTable[1].opacity = 255;
    MaterialEnd = 2;
    ComponentTable.clear();
    ComponentTable.resize(4);
    for (uint16_t i = 0; i < 4; ++i) FillModel(ComponentTable[i]);
    ComponentTable[kCube].code = 2;
    ComponentTable[kLamp].code = 5;
    ComponentTable[kLamp].lightRed = 200;
    ComponentTable[kLamp].lightGreen = 180;
    ComponentTable[kLamp].lightBlue = 150;
    ComponentEnd = 3;
}

Block MakeBlock(uint16_t component) {
    Block block{};
    SetBlockState(block, BlockWhole);
    SetBlockFacing(block, 1);
    block.Material = 1;
    block.Component = component;
    return block;
}

uint16_t SlabComponent(int dx) { return dx % 10 == 0 ? kLamp : kCube; }

Clipboard LitSlab() {
    Clipboard clip{{}, {kSlabX, kSlabY, kSlabZ}};
    clip.blocks.reserve(kSlabBlocks);
    for (int z = 0; z < kSlabZ; ++z)
        for (int y = 0; y < kSlabY; ++y)
            for (int x = 0; x < kSlabX; ++x)
                clip.blocks.push_back({x, y, z, CellState{static_cast<uint8_t>(BlockWhole | 1 << 2), 1, SlabComponent(x)}});
    return clip;
}

void FreshWorld() {
    MakeTables();
    StartShipList();
    ClearEditHistory();
}

// The lamps of the slab alone, placed one by one; the box fill puts the
// cubes in around them.
void PlaceLamps() {
    for (int z = 0; z < kSlabZ; ++z)
        for (int y = 0; y < kSlabY; ++y)
            for (int x = 0; x < kSlabX; x += 10) PlaceBlock(WorldShips.Ships[0], MakeBlock(kLamp), 5000 + x, 5000 + y, 5000 + z);
}

int FillSlab() {
    const float eye[3] = {5050.5f, 5030.5f, 5050.5f};
    return FillBox(WorldShips.Ships[0], 0, MakeBlock(kCube), kLow, kHigh, Cell{0, 1, 0}, eye);
}

enum Phase { kDo, kUndo, kRedo };

// Runs the steps before phase untimed, then phase timed.
template <typename Do>
void RunPhase(benchmark::State& state, Phase phase, Do doIt, void (*prepare)()) {
    for (auto _ : state) {
        state.PauseTiming();
        FreshWorld();
        if (prepare != nullptr) prepare();
        if (phase != kDo) doIt();
        if (phase == kRedo) UndoEdit();
        state.ResumeTiming();
        if (phase == kDo) doIt();
        if (phase == kUndo && !UndoEdit()) state.SkipWithError("nothing to undo");
        if (phase == kRedo && !RedoEdit()) state.SkipWithError("nothing to redo");
    }
    state.SetItemsProcessed(state.iterations() * kSlabBlocks);
}

void PasteSlab() {
    static const Clipboard slab = LitSlab();
    PasteClipboard(WorldShips.Ships[0], 0, slab, kLow);
}

void BM_PasteLitSlab(benchmark::State& state) { RunPhase(state, kDo, PasteSlab, nullptr); }
void BM_UndoPasteLitSlab(benchmark::State& state) { RunPhase(state, kUndo, PasteSlab, nullptr); }
void BM_RedoPasteLitSlab(benchmark::State& state) { RunPhase(state, kRedo, PasteSlab, nullptr); }
void BM_FillBoxAroundLamps(benchmark::State& state) { RunPhase(state, kDo, FillSlab, PlaceLamps); }
void BM_UndoFillBoxAroundLamps(benchmark::State& state) { RunPhase(state, kUndo, FillSlab, PlaceLamps); }
void BM_RedoFillBoxAroundLamps(benchmark::State& state) { RunPhase(state, kRedo, FillSlab, PlaceLamps); }

}  // namespace

BENCHMARK(BM_PasteLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoPasteLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoPasteLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FillBoxAroundLamps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoFillBoxAroundLamps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoFillBoxAroundLamps)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
