/*
 * Defines the one process-wide change count, which starts at zero.
 */
#include "world/world_changes.h"

Relaxed<uint64_t> WorldChanges{0};
