// Boxes: with the box modifier held, a drag from one block to another fills
// the box between them with the build block, or clears it. The box is shown
// while dragging and the whole fill or clear is one undo step.
#pragma once

#include <cstdint>

#include "building/placement_rules.h"
#include "world/block.h"

struct Player;
struct Ship;

// Boxes larger than this many cells are refused, so a slip of the aim
// across the ship cannot start a fill of millions of blocks.
constexpr int64_t kMaxBoxCells = 1'000'000;

struct BoxDrag {
    bool active;
    bool fill;      // fill with the build block, or clear
    Cell start;     // the first corner
    Cell faceStep;  // fill: from the aimed block to the first corner
};

// The drag in progress; main thread writes, the overlay reads, under ToolLock.
extern BoxDrag Drag;

// Starts a drag at the player's aim; false when the aim gives no corner.
bool StartBoxDrag(const Player& player, bool fill);
// Ends the drag at the player's aim: the box's corners, the face step of a
// fill and whether it fills; false when no drag was active.
bool EndBoxDrag(const Player& player, Cell& from, Cell& to, Cell& faceStep, bool& fill);
void CancelBoxDrag();
// The corners of the drag as the aim now stands; false when none is active.
bool DragCorners(const Player& snapshot, Cell& from, Cell& to, bool& fill);

// Every cell of the box from..to (inclusive, any order) through the
// dispatcher and its mirror images, aimed as if the face faceStep points out
// of were clicked; a shape of several cells only where it fits in the box.
// One undo step; answers the placements made.
int FillBox(Ship& ship, uint16_t shipIndex, const Block& templ, Cell from, Cell to, Cell faceStep, const float eye[3]);
// Removes every block of the box and its mirror images. One undo step;
// answers the blocks removed.
int ClearBox(Ship& ship, uint16_t shipIndex, Cell from, Cell to);
