// Large edits through the building tools: a 100 x 10 x 100 slab with a lamp
// every tenth block along x, put in by one paste and by one box fill, and
// the undo and redo of each. Each step runs once per benchmark: the ship is
// made ready outside the timing.
#include <malloc.h>

#include <benchmark/benchmark.h>

#include "building/box_tool.h"
#include "building/clipboard.h"
#include "building/edit_history.h"
#include "lit_slab.h"
#include "world/block_access.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

constexpr Cell kLow{5000, 5000, 5000};
constexpr Cell kHigh{5000 + kSlabX - 1, 5000 + kSlabY - 1, 5000 + kSlabZ - 1};

// The slab as a clipboard; unlit, every block a cube (what the tools cost
// apart from casting the lights).
Clipboard Slab(bool lit) {
    Clipboard clip{{}, {kSlabX, kSlabY, kSlabZ}};
    clip.blocks.reserve(kSlabBlocks);
    ForEachSlabCell([&](int x, int y, int z, uint16_t component) {
        const CellState state{static_cast<uint8_t>(BlockWhole | 1 << 2), 1, lit ? component : kCube};
        clip.blocks.push_back({x - kLow.x, y - kLow.y, z - kLow.z, state});
    });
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
    ForEachSlabCell([](int x, int y, int z, uint16_t component) {
        if (component == kLamp) PlaceBlock(WorldShips.Ships[0], MakeBlock(kLamp), x, y, z);
    });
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
    static const Clipboard slab = Slab(true);
    PasteClipboard(WorldShips.Ships[0], 0, slab, kLow);
}

void PasteUnlitSlab() {
    static const Clipboard slab = Slab(false);
    PasteClipboard(WorldShips.Ships[0], 0, slab, kLow);
}

void BM_PasteLitSlab(benchmark::State& state) { RunPhase(state, kDo, PasteSlab, nullptr); }
void BM_UndoPasteLitSlab(benchmark::State& state) { RunPhase(state, kUndo, PasteSlab, nullptr); }
void BM_RedoPasteLitSlab(benchmark::State& state) { RunPhase(state, kRedo, PasteSlab, nullptr); }
void BM_PasteUnlitSlab(benchmark::State& state) { RunPhase(state, kDo, PasteUnlitSlab, nullptr); }
void BM_UndoPasteUnlitSlab(benchmark::State& state) { RunPhase(state, kUndo, PasteUnlitSlab, nullptr); }
void BM_RedoPasteUnlitSlab(benchmark::State& state) { RunPhase(state, kRedo, PasteUnlitSlab, nullptr); }
void BM_FillBoxAroundLamps(benchmark::State& state) { RunPhase(state, kDo, FillSlab, PlaceLamps); }
void BM_UndoFillBoxAroundLamps(benchmark::State& state) { RunPhase(state, kUndo, FillSlab, PlaceLamps); }
void BM_RedoFillBoxAroundLamps(benchmark::State& state) { RunPhase(state, kRedo, FillSlab, PlaceLamps); }

// The memory a full history holds: unlit slabs pasted side by side until
// the history keeps only its newest steps within its record limit, measured
// as the heap it gives back when cleared.
void BM_FullHistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        FreshWorld();
        static const Clipboard slab = Slab(false);
        for (int i = 0; i < 60; ++i)
            PasteClipboard(WorldShips.Ships[0], 0, slab, Cell{kLow.x, kLow.y + 12 * i, kLow.z});
        const size_t held = mallinfo2().uordblks;
        const size_t steps = UndoStepCount();
        ClearEditHistory();
        state.counters["steps"] = static_cast<double>(steps);
        state.counters["history_MB"] = static_cast<double>(held - mallinfo2().uordblks) / 1e6;
    }
}

}  // namespace

BENCHMARK(BM_PasteLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoPasteLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoPasteLitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PasteUnlitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoPasteUnlitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoPasteUnlitSlab)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FillBoxAroundLamps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UndoFillBoxAroundLamps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RedoFillBoxAroundLamps)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_FullHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
