// The undo history of building: every change a player makes to a ship is one
// step holding each cell it touched (before and after), with everything the
// placement rules changed around it, and the visibility of the blocks near
// them. Steps are recorded through the ship store's change observer, so a
// tool only opens and closes its step around the placements it makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct Ship;

// What a cell holds, as far as building sets it: the state, facing and
// rotation bits of Block::Flags, the material and the component. A zero
// state is an empty cell.
struct CellState {
    uint8_t flags;
    uint16_t material;
    uint16_t component;
    bool operator==(const CellState&) const = default;
};

struct CellChange {
    uint16_t x, y, z;
    CellState before, after;
};

// Visibility bits of a block near a changed cell, before and after.
struct VisibilityChange {
    uint16_t x, y, z;
    uint8_t before, after;
};

struct EditStep {
    uint16_t shipIndex;                  // the ship in WorldShips it changed
    std::vector<CellChange> cells;       // in the order first touched
    std::vector<VisibilityChange> seen;  // around the changed cells
};

// One player's history: the steps that can be undone and redone.
struct EditHistory {
    std::deque<EditStep> done;     // oldest first; the back is undone next
    std::vector<EditStep> undone;  // the back is redone next
    size_t recordsHeld = 0;        // cell and visibility records of both
};

// The history undo and redo work on: the game's own one, unless a server
// switches to the history of the player whose request it carries out.
// Answers the one in force before; null selects the game's own.
EditHistory* SelectEditHistory(EditHistory* history);

// Told of every step the history applies or stores, on the thread that
// made it: a new step (undo false), a step undone (true) or redone (false).
// The networked game hears here what an edit changed; null: nobody listens.
using EditStepListener = void (*)(const EditStep& step, bool undo);
void SetEditStepListener(EditStepListener listener);

// Bounds of the history: the oldest steps go first when either is passed.
constexpr size_t kMaxEditSteps = 2000;
constexpr size_t kMaxEditRecords = 4'000'000;  // cell and visibility records: 72 MB at most

// Opens a step on a ship of WorldShips; nested opens join the outer step.
// Only the opening thread's changes are recorded, and only while it is open.
void BeginEditStep(uint16_t shipIndex);
// Closes the step; the outermost close stores it (when it changed anything)
// and drops every step that could have been redone.
void EndEditStep();
// Stores a step made without the observer, the same way (a used door: its
// stages come frame by frame, and the step holds the one it comes to rest at).
void RecordEditStep(EditStep step);

// Undo restores the newest step's cells, redo gives the last undone step's
// again. A step whose cells no longer hold what it left (or found) is
// skipped whole with a warning and dropped. Both answer true when a step was
// applied. The caller must not hold WorldLock.
bool UndoEdit();
bool RedoEdit();

// Puts the step's cells and the visibility around them into the ship as the
// step left them, or as it found them with undo, without checking what the
// cells hold now; unlit, the light of the cells around is left as it was
// (see EndUnlitBatchLocked). The caller must not hold WorldLock.
void ApplyEditStep(Ship& ship, const EditStep& step, bool undo, bool lit = true);

// Forgets every step (a different ship was opened in its place).
void ClearEditHistory();
size_t UndoStepCount();
size_t RedoStepCount();

// The cell as building sees it (an empty state outside the ship).
CellState ReadCellState(const Ship& ship, int x, int y, int z);
// Puts a state into a cell through the full placement or removal. The
// caller holds WorldLock.
void WriteCellStateLocked(Ship& ship, int x, int y, int z, const CellState& state);
// The same block apart from what using it changes (a door's stage, a lamp
// switched), so the history does not take a door still in motion for a
// changed cell.
bool SameBlockInUse(const CellState& a, const CellState& b);
