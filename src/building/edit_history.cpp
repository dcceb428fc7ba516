#include "building/edit_history.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "building/usable_rows.h"
#include "core/error_log.h"
#include "core/locks.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/light_batch.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

// The step being recorded. Only the main thread builds, so no lock guards it.
struct Recording {
    int depth = 0;
    const Ship* ship = nullptr;
    EditStep step;
    std::unordered_map<uint64_t, uint32_t> cellAt;  // cell key -> index in step.cells
    std::unordered_map<uint64_t, uint32_t> seenAt;  // cell key -> index in step.seen
};

Recording Current;
// The thread whose step is open: other threads change blocks too (an impact
// knocks one out), and their changes are neither the step's nor may they
// touch its records.
std::atomic<std::thread::id> RecordingThread{};
EditHistory GameHistory;
EditHistory* History = &GameHistory;
EditStepListener Listener = nullptr;

constexpr uint8_t kStateBits = 0x7f;  // state, facing and rotation

uint64_t CellKey(int x, int y, int z) {
    return (static_cast<uint64_t>(x) << 32) | (static_cast<uint64_t>(y) << 16) | static_cast<uint64_t>(z);
}

GraphicBlock* GraphicAt(const Ship& ship, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return nullptr;
    const TreeIndex index = SplitCoordinate(x, y, z);
    TreePath path;
    if (LocateInTree(ship, index, path) < LookupEmpty || path.Chunk->Graphics == nullptr) return nullptr;
    return &path.Chunk->Graphics[index.Block];
}

uint8_t VisibilityAt(const Ship& ship, int x, int y, int z) {
    const GraphicBlock* graphic = GraphicAt(ship, x, y, z);
    return graphic != nullptr ? GetVisibility(*graphic) : 0;
}

// A change reaches the visibility of the blocks up to two cells away along
// the axes; their values before the step are kept the first time one is met.
void NoteSeenAround(const Ship& ship, int x, int y, int z) {
    static constexpr int kOffsets[7][3] = {{0, 0, 0},  {1, 0, 0}, {-1, 0, 0}, {0, 1, 0},
                                           {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int distance = 1; distance <= 2; ++distance)
        for (const auto& o : kOffsets) {
            if (distance == 2 && o[0] == 0 && o[1] == 0 && o[2] == 0) continue;
            const int nx = x + o[0] * distance, ny = y + o[1] * distance, nz = z + o[2] * distance;
            if (!ValidCoordinate(nx, ny, nz)) continue;
            auto [it, fresh] = Current.seenAt.try_emplace(CellKey(nx, ny, nz), Current.step.seen.size());
            if (!fresh) continue;
            const uint8_t v = VisibilityAt(ship, nx, ny, nz);
            Current.step.seen.push_back(
                {static_cast<uint16_t>(nx), static_cast<uint16_t>(ny), static_cast<uint16_t>(nz), v, v});
        }
}

void ObserveChange(const Ship& ship, int x, int y, int z) {
    if (RecordingThread.load() != std::this_thread::get_id() || &ship != Current.ship) return;
    auto [it, fresh] = Current.cellAt.try_emplace(CellKey(x, y, z), Current.step.cells.size());
    if (!fresh) return;
    const CellState before = ReadCellState(ship, x, y, z);
    Current.step.cells.push_back(
        {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(z), before, before});
    NoteSeenAround(ship, x, y, z);
}

size_t RecordsOf(const EditStep& step) { return step.cells.size() + step.seen.size(); }

void Trim() {
    std::deque<EditStep>& done = History->done;
    while (done.size() > 1 && (done.size() > kMaxEditSteps || History->recordsHeld > kMaxEditRecords)) {
        History->recordsHeld -= RecordsOf(done.front());
        done.pop_front();
    }
}

void DropRedo() {
    for (const EditStep& step : History->undone) History->recordsHeld -= RecordsOf(step);
    History->undone.clear();
}

// Reads what the step left, keeping only the cells it really changed.
// Under WorldLock: the voxel pass writes the visibility byte's neighbour
// bits under it on its thread.
void FinishStep(const Ship& ship, EditStep& step) {
    std::lock_guard<std::mutex> lock(WorldLock);
    std::vector<CellChange> changed;
    changed.reserve(step.cells.size());
    for (CellChange& change : step.cells) {
        change.after = ReadCellState(ship, change.x, change.y, change.z);
        if (!(change.after == change.before)) changed.push_back(change);
    }
    step.cells = std::move(changed);
    if (step.cells.empty()) step.seen.clear();
    for (VisibilityChange& seen : step.seen) seen.after = VisibilityAt(ship, seen.x, seen.y, seen.z);
    // Kept for many steps: the room the recording grew into goes back, so a
    // step costs what its records count.
    step.cells.shrink_to_fit();
    step.seen.shrink_to_fit();
}

Ship* ShipOf(const EditStep& step) {
    return step.shipIndex < WorldShips.Count ? &WorldShips.Ships[step.shipIndex] : nullptr;
}

// True when every cell of the step holds what the direction expects.
bool StepFits(const Ship& ship, const EditStep& step, bool undo) {
    for (const CellChange& change : step.cells) {
        if (!SameBlockInUse(ReadCellState(ship, change.x, change.y, change.z), undo ? change.after : change.before))
            return false;
    }
    return true;
}

// The step's writes; the caller holds WorldLock inside an open light batch.
void WriteStepLocked(Ship& ship, const EditStep& step, bool undo) {
    if (undo) {
        for (size_t i = step.cells.size(); i-- > 0;) {
            const CellChange& c = step.cells[i];
            WriteCellStateLocked(ship, c.x, c.y, c.z, c.before);
        }
    } else {
        for (const CellChange& c : step.cells) WriteCellStateLocked(ship, c.x, c.y, c.z, c.after);
    }
    // The placements recomputed the visibility near each cell; what it was
    // at that point of the history is put back.
    for (const VisibilityChange& seen : step.seen) {
        GraphicBlock* graphic = GraphicAt(ship, seen.x, seen.y, seen.z);
        if (graphic != nullptr) SetVisibility(*graphic, static_cast<Visibility>(undo ? seen.before : seen.after));
    }
}

// Applies the step when it still fits; the check and the writes share one
// hold of WorldLock, which the voxel pass holds while it writes blocks.
bool ApplyStep(Ship& ship, const EditStep& step, bool undo) {
    // The lights of the whole step are cast once, at its end.
    BeginLightBatch();
    std::lock_guard<std::mutex> lock(WorldLock);
    const bool fits = StepFits(ship, step, undo);
    if (fits) WriteStepLocked(ship, step, undo);
    EndLightBatchLocked();
    return fits;
}

// Moves the step at the back of from to the back of to when it still fits.
template <typename From, typename To>
bool Replay(From& from, To& to, bool undo) {
    if (from.empty()) return false;
    EditStep step = std::move(from.back());
    from.pop_back();
    Ship* ship = ShipOf(step);
    if (ship == nullptr || !ApplyStep(*ship, step, undo)) {
        LogWarning(undo ? "Undo skipped: the blocks there changed since"
                        : "Redo skipped: the blocks there changed since");
        History->recordsHeld -= RecordsOf(step);
        return false;
    }
    if (Listener != nullptr) Listener(step, undo);
    to.push_back(std::move(step));
    return true;
}

}  // namespace

CellState ReadCellState(const Ship& ship, int x, int y, int z) {
    if (!ValidCoordinate(x, y, z)) return {};
    TreePath path;
    if (LocateInTree(ship, SplitCoordinate(x, y, z), path) != LookupFound) return {};
    const Block& block = *path.Cell;
    return {static_cast<uint8_t>(block.Flags & kStateBits), block.Material, block.Component};
}

void WriteCellStateLocked(Ship& ship, int x, int y, int z, const CellState& state) {
    if ((state.flags & 0x03) == BlockEmpty) {
        RemoveBlockLocked(ship, x, y, z);
        return;
    }
    Block block{};
    block.Flags = state.flags;
    block.Material = state.material;
    block.Component = state.component;
    block.Temperature = PlacedTemperature;
    PlaceBlockLocked(ship, block, x, y, z);
}

void BeginEditStep(uint16_t shipIndex) {
    if (Current.depth++ > 0) return;
    SetBlockChangeObserver(ObserveChange);
    Current.ship = shipIndex < WorldShips.Count ? &WorldShips.Ships[shipIndex] : nullptr;
    Current.step = EditStep{shipIndex, {}, {}};
    Current.cellAt.clear();
    Current.seenAt.clear();
    RecordingThread = std::this_thread::get_id();
}

void EndEditStep() {
    if (Current.depth == 0 || --Current.depth > 0) return;
    RecordingThread = std::thread::id{};
    EditStep step = std::move(Current.step);
    Current.step = EditStep{};
    Current.cellAt.clear();
    Current.seenAt.clear();
    if (Current.ship == nullptr) return;
    FinishStep(*Current.ship, step);
    RecordEditStep(std::move(step));
}

void RecordEditStep(EditStep step) {
    if (step.cells.empty()) return;
    if (Listener != nullptr) Listener(step, false);
    DropRedo();
    History->recordsHeld += RecordsOf(step);
    History->done.push_back(std::move(step));
    Trim();
}

bool UndoEdit() { return Replay(History->done, History->undone, true); }

bool RedoEdit() {
    const bool applied = Replay(History->undone, History->done, false);
    if (applied) Trim();
    return applied;
}

void ApplyEditStep(Ship& ship, const EditStep& step, bool undo, bool lit) {
    BeginLightBatch();
    std::lock_guard<std::mutex> lock(WorldLock);
    WriteStepLocked(ship, step, undo);
    if (lit) EndLightBatchLocked();
    else EndUnlitBatchLocked();
}

EditHistory* SelectEditHistory(EditHistory* history) {
    EditHistory* before = History;
    History = history != nullptr ? history : &GameHistory;
    return before;
}

void SetEditStepListener(EditStepListener listener) { Listener = listener; }

void ClearEditHistory() { *History = EditHistory{}; }

size_t UndoStepCount() { return History->done.size(); }
size_t RedoStepCount() { return History->undone.size(); }

bool SameBlockInUse(const CellState& a, const CellState& b) {
    if (a == b) return true;
    if (a.flags != b.flags || a.material != b.material) return false;
    const uint16_t door = DoorBase(a.component);
    return (door != 0 && door == DoorBase(b.component)) ||
           (LampSwitchRow(a.component) == b.component && b.component != 0);
}
