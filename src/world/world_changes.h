// A count of the changes to what the ships look like: blocks placed or
// removed, caches marked or freed, light and visibility changes, ships added
// or freed. The visible-voxel pass skips its walk while the count stands
// still, so every such change must note itself here.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

extern Relaxed<uint64_t> WorldChanges;

inline void NoteWorldChange() { WorldChanges = WorldChanges + 1; }
