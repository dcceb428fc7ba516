// What a player asked the building tools for, as one record: place the build
// block here, remove that block, use it, fill or clear a box, paste, undo,
// redo. Every edit of the game goes through SubmitEdit, so a joined game can
// hand the same request to the server, which carries it out with the same
// tools and rules.
#pragma once

#include <cstdint>

#include "building/clipboard.h"
#include "building/placement_rules.h"
#include "building/symmetry.h"
#include "world/block.h"

enum class EditKind : uint8_t { Place = 1, Remove, Use, FillBox, ClearBox, Paste, Undo, Redo };
constexpr uint8_t kLastEditKind = static_cast<uint8_t>(EditKind::Redo);

struct EditRequest {
    EditKind kind = EditKind::Place;
    uint16_t shipIndex = 0;  // the ship of WorldShips it works on
    Cell target{};           // place: the empty cell; remove, use: the block; boxes: a corner; paste: the low corner
    Cell aimed{};            // place: the block aimed at; boxes: the other corner
    Cell faceStep{};         // box fill: from the aimed block to the first corner
    Block templ{};           // place, box fill: the build block
    float eye[3]{};          // place, box fill: the player's position in the ship
    MirrorPlanes planes{};   // the mirror planes in force for it
    Clipboard clip{};        // paste: the clipboard as turned
};

struct Player;

// Ends the player's box drag: the fill with the build block, or the clear,
// it asks for; false when no drag was active.
bool BoxDragRequest(const Player& player, EditRequest& out);

// Carries the request out with the building tools and the request's mirror
// planes; now is the game time (a door's motion). Answers what the tool
// answers: above 0 when something changed or was applied.
int ApplyEditRequest(const EditRequest& request, double now);

// Told of every request SubmitEdit applies, after it was applied here; null
// (single-player): nobody. A joined game passes them to the server.
using EditSender = void (*)(const EditRequest& request);
void SetEditSender(EditSender sender);

// The way in for the game's own edits: the planes in force now are put into
// the request, it is applied at once and passed to the sender.
int SubmitEdit(EditRequest request, double now);
