// Visibility class of a block from its six face neighbours.
#pragma once

struct Block;
struct Ship;

// Recomputes the class of a non-empty block and marks it and its neighbours
// for rebuild. Out of bounds prints and logs as GetBlock does.
void UpdateVisibility(Ship& ship, int x, int y, int z);

// Component codes that never hide what is behind them (windows and the
// like): light and sight pass them.
bool SeeThroughCode(int code);

// A whole block of an opaque material whose model fills every face of its
// cell: nothing is seen through it, so it hides what lies behind it.
bool HidesSight(const Block& block);
