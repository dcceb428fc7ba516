// The light list of one GraphicBlock: at most twelve entries; a full list
// keeps the nearer lights. Internal to the lighting of src/world/.
#pragma once

#include "world/graphic_block.h"

// Adds one entry; a full list puts the new one in place of the first
// farther entry among the first eleven, else of the twelfth. Answers
// LookupFound, or 0 when the list could not grow.
int AddListEntry(GraphicBlock& graphic, const LightEntry& entry);
// Removes the first entry with the offset; 6 when none matched.
int RemoveListEntry(GraphicBlock& graphic, int dx, int dy, int dz);
// Leaves the list holding the entry's light exactly once (with the entry's
// colour and steps) when wanted, else not at all.
void SettleListEntry(GraphicBlock& graphic, const LightEntry& entry, bool wanted);
// Makes the list hold exactly these entries (at most twelve).
void ReplaceListEntries(GraphicBlock& graphic, const LightEntry* entries, int count);
