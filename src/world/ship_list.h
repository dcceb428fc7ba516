// The process-wide list of ships. Ships are addressed by their index; the
// player's current ship index lives in the Player record.
#pragma once

#include <cstdint>

#include "world/ship.h"

struct ShipList {
    Ship* Ships;  // contiguous, owned
    uint16_t Count;
};

// Every ship of the world. Guarded by WorldLock once workers run.
extern ShipList WorldShips;

// Starts the list afresh (freeing the ships of an earlier list) with one
// initialised ship with a root, at index 0; false when out of memory.
bool StartShipList();
// Appends an initialised ship with a root and answers its index, or -1.
// Moves the array: no Ship pointer survives the call.
int AddShip();
