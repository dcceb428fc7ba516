// Visibility class of a block from its six face neighbours.
#pragma once

struct Ship;

// Recomputes the class of a non-empty block and marks it and its neighbours
// for rebuild. Out of bounds prints and logs as GetBlock does.
void UpdateVisibility(Ship& ship, int x, int y, int z);

// Component codes that never hide what is behind them (windows and the
// like): light and sight pass them.
bool SeeThroughCode(int code);
