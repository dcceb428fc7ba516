// Copy and paste: a box of the ship is copied into the clipboard, which
// follows the aim as a translucent preview, turns in quarter turns about
// the vertical and is pasted as one undo step. A clipboard saves as a
// blueprint, a ship file in the blueprints folder, and a blueprint loads
// back into the clipboard.
#pragma once

#include <string>
#include <vector>

#include "building/edit_history.h"
#include "building/placement_rules.h"

struct Player;
struct Ship;

struct ClipBlock {
    int dx, dy, dz;   // from the box's low corner, 0 to size - 1
    CellState state;  // never empty
};

struct Clipboard {
    std::vector<ClipBlock> blocks;
    int size[3];  // the box copied, in cells
};

// The box selected for copying (shown while set) and whether pasting is
// on; the main thread writes them, the overlay reads them, under ToolLock.
struct PasteTool {
    bool selecting;           // a selection drag is under way from selectStart
    bool selected;            // selectLo..selectHi is the box to copy
    Cell selectStart;         // where the selection drag began
    Cell selectLo, selectHi;  // the selected box, corners ordered
    bool pasting;             // the clipboard follows the aim and pastes on a click
};
extern PasteTool Paste;
// What was copied (or loaded from a blueprint), under ToolLock.
extern Clipboard Copied;

// Puts clip into the clipboard; ResetPasteTool empties it and ends any
// selection and paste mode (start values).
void SetClipboard(const Clipboard& clip);
Clipboard ClipboardNow();
void ResetPasteTool();

// Copies the non-empty cells of the box lo..hi (any order).
Clipboard CopyBox(const Ship& ship, Cell from, Cell to);
// The clipboard turned a quarter about y ((x, z) to (-z, x)), each block's
// facing and rotation with it.
Clipboard TurnClipboard(const Clipboard& clip);
// The clipboard mirrored across the axes of flipMask (bit 0 x, 1 y, 2 z)
// within its box, each block's facing and rotation mirrored with it.
Clipboard MirrorClipboard(const Clipboard& clip, int flipMask);
// Writes every block of the clipboard with its low corner at origin, as it
// was copied (no shape rule reshapes a copy), through the full placement.
// Cells outside the ship are left out. One undo step; answers the blocks
// written.
int PasteClipboard(Ship& ship, uint16_t shipIndex, const Clipboard& clip, Cell origin);
// Where a paste goes for the aim: the low corner in front of the aimed face.
bool PasteOrigin(const Player& snapshot, Cell& origin);

// Blueprints: "<name>.sts" in the blueprints folder (Paths), ship files, the blocks
// placed from (5000, 5000, 5000). Names follow the save-name rule.
bool SaveBlueprint(const Clipboard& clip, const char* name);
bool LoadBlueprint(const char* name, Clipboard& out);
// The blueprint names under blueprints/, sorted; a free "Blueprint N" name.
std::vector<std::string> ListBlueprints();
std::string FreeBlueprintName();
// The file of a blueprint (a ship file, so it can be uploaded as a ship).
std::string BlueprintPath(const char* name);

// The tool's steps for the keys and the mouse.
void StartSelection(const Player& player);
bool FinishSelection(const Player& player);
bool CopySelection(const Ship& ship);
void SetPasting(bool on);
bool Pasting();
void TurnPaste();
// Pastes clip at origin, and at each mirror image of the paste's box, as one
// step; answers the blocks written at origin.
int PasteMirrored(Ship& ship, uint16_t shipIndex, const Clipboard& clip, Cell origin);
