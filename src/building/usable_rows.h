// The component rows that using a block moves between: the stages of a door
// or an airlock, the lit and off rows of a lamp. Both the use itself and the
// edit history (which must not take a door in motion for a changed cell)
// read them.
#pragma once

#include <cstdint>
#include <vector>

// The base row of a door or airlock row (its closed stage), 0 for others.
uint16_t DoorBase(uint16_t row);
// Whether a door row stands open (or is opening).
bool DoorOpen(uint16_t row);
// The rows a door shows from its stage on, the next first: opening runs to
// the middle stage, closing on through the rest and back to the base.
std::vector<uint16_t> DoorRows(uint16_t row);
// The other row of a lamp (lit to off, off to lit), 0 for no lamp.
uint16_t LampSwitchRow(uint16_t row);
