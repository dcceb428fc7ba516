/*
 * Keeps a block's light entries in a heap array, allocated at full capacity for the first entry
 * and freed with the last, so a null pointer means an empty list. Entries are edited in place, and
 * a successful edit ends in MarkChanged, which records the world change and requests a mesh
 * rebuild. Settling and replacing compare first, so a list that is already right triggers neither.
 */
#include "world/light_list.h"

#include <cstdlib>
#include <cstring>

#include "core/error_log.h"
#include "core/helpers.h"
#include "world/block_tree.h"
#include "world/world_changes.h"

namespace {

void MarkChanged(GraphicBlock& graphic) {
    NoteWorldChange();
    // The world change is noted either way, but only a block holding mesh caches has something to
    // rebuild.
    if (HasMeshCaches(graphic)) graphic.GfxFlags |= GfxRebuild;
}

int EntryDistance(int dx, int dy, int dz) {
    return static_cast<int>(ApproxSqrt(static_cast<float>(dx * dx + dy * dy + dz * dz)));
}

bool SameSource(const LightEntry& a, const LightEntry& b) { return a.Dx == b.Dx && a.Dy == b.Dy && a.Dz == b.Dz; }

void RemoveAt(GraphicBlock& graphic, int e) {
    int count = graphic.LightCount;
    // Closes the gap by shifting, so the remaining entries keep their order.
    for (int n = e; n + 1 < count; ++n) graphic.Lights[n] = graphic.Lights[n + 1];
    graphic.LightCount = static_cast<uint8_t>(count - 1);
    if (graphic.LightCount == 0) {
        std::free(graphic.Lights);
        graphic.Lights = nullptr;
    }
    MarkChanged(graphic);
}

}  // namespace

int AddListEntry(GraphicBlock& graphic, const LightEntry& entry) {
    // A null array counts as empty whatever LightCount says.
    int count = graphic.Lights != nullptr ? graphic.LightCount : 0;
    if (count < MaxLightEntries) {
        // Room for a full list at once: lighting a large edit adds millions
        // of entries, and growing by one each time costs a reallocation.
        if (graphic.Lights == nullptr) {
            graphic.Lights = static_cast<LightEntry*>(std::malloc(sizeof(LightEntry) * MaxLightEntries));
            if (graphic.Lights == nullptr) return LogError("Could not allocate light list");
        }
        graphic.Lights[count] = entry;
        graphic.LightCount = static_cast<uint8_t>(count + 1);
    } else {
        int d = EntryDistance(entry.Dx, entry.Dy, entry.Dz);
        int slot = MaxLightEntries - 1;
        for (int e = 0; e < MaxLightEntries - 1; ++e) {
            const LightEntry& old = graphic.Lights[e];
            // The first farther entry is taken, not the farthest: with entries at 3, 9 and 12 and
            // a new one at 5, the 9 is replaced. Equal distances don't count as farther.
            if (EntryDistance(old.Dx, old.Dy, old.Dz) > d) {
                slot = e;
                break;
            }
        }
        graphic.Lights[slot] = entry;
    }
    MarkChanged(graphic);
    return LookupFound;
}

int RemoveListEntry(GraphicBlock& graphic, int dx, int dy, int dz) {
    int count = graphic.Lights != nullptr ? graphic.LightCount : 0;
    if (count == 0) {
        // An already empty list still marks the block and clears the first LitColour element,
        // unlike a failed search below, which changes nothing.
        MarkChanged(graphic);
        graphic.LitColour[0] = 0;
        return 6;
    }
    for (int e = 0; e < count; ++e) {
        const LightEntry& old = graphic.Lights[e];
        if (old.Dx == dx && old.Dy == dy && old.Dz == dz) {
            RemoveAt(graphic, e);
            return LookupFound;
        }
    }
    return 6;
}

void SettleListEntry(GraphicBlock& graphic, const LightEntry& entry, bool wanted) {
    bool kept = false;
    // The index stays put after a removal because the next entry has moved into its place. Both
    // conditions are retested each round, as removing the last entry frees the array.
    for (int e = 0; graphic.Lights != nullptr && e < graphic.LightCount;) {
        LightEntry& old = graphic.Lights[e];
        if (!SameSource(old, entry)) {
            ++e;
        } else if (wanted && !kept) {
            kept = true;
            if (std::memcmp(&old, &entry, sizeof entry) != 0) {
                old = entry;
                MarkChanged(graphic);
            }
            ++e;
        } else {
            RemoveAt(graphic, e);
        }
    }
    if (wanted && !kept) AddListEntry(graphic, entry);
}

void ReplaceListEntries(GraphicBlock& graphic, const LightEntry* entries, int count) {
    int old = graphic.Lights != nullptr ? graphic.LightCount : 0;
    if (old == count && (count == 0 || std::memcmp(graphic.Lights, entries, sizeof(LightEntry) * count) == 0)) return;
    if (count == 0) {
        std::free(graphic.Lights);
        graphic.Lights = nullptr;
    } else {
        if (graphic.Lights == nullptr) {
            // Full capacity even for a short list, since AddListEntry later writes at the end
            // without growing the array.
            graphic.Lights = static_cast<LightEntry*>(std::malloc(sizeof(LightEntry) * MaxLightEntries));
            if (graphic.Lights == nullptr) {
                LogError("Could not allocate light list");
                return;
            }
        }
        std::memcpy(graphic.Lights, entries, sizeof(LightEntry) * count);
    }
    graphic.LightCount = static_cast<uint8_t>(count);
    MarkChanged(graphic);
}
