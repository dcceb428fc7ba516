/*
 * Restarts the process-wide ship array and grows it by one ship at a time; an AddShip that fails
 * leaves the list as it was.
 */
#include "world/ship_list.h"

#include <cstring>
#include <new>

#include "world/world_changes.h"

ShipList WorldShips{nullptr, 0};

namespace {

void FreeList() {
    NoteWorldChange();
    for (int i = 0; i < WorldShips.Count; ++i) FreeShip(WorldShips.Ships[i]);
    delete[] WorldShips.Ships;
    WorldShips = ShipList{nullptr, 0};
}

}  // namespace

bool StartShipList() {
    FreeList();
    return AddShip() == 0;
}

int AddShip() {
    NoteWorldChange();
    if (WorldShips.Count == UINT16_MAX) return -1;
    Ship* grown = new (std::nothrow) Ship[WorldShips.Count + 1]();
    if (grown == nullptr) return -1;
    // The byte copy hands over the pointers the ships own, so the old array is deleted below
    // without FreeShip.
    if (WorldShips.Count > 0) std::memcpy(grown, WorldShips.Ships, sizeof(Ship) * WorldShips.Count);
    Ship& ship = grown[WorldShips.Count];
    InitShip(ship);
    if (!CreateRoot(ship)) {
        FreeShip(ship);
        delete[] grown;
        return -1;
    }
    delete[] WorldShips.Ships;
    WorldShips.Ships = grown;
    return WorldShips.Count++;
}
