#include "building/edit_request.h"

#include "building/box_tool.h"
#include "building/edit_history.h"
#include "building/use_block.h"
#include "player/player.h"
#include "world/ship_list.h"

namespace {

EditSender Sender = nullptr;

int ApplyOnShip(const EditRequest& r, Ship& ship, double now) {
    switch (r.kind) {
        case EditKind::Place: {
            BeginEditStep(r.shipIndex);
            const int placed = PlaceMirrored(ship, r.templ, r.target, r.aimed, r.eye);
            EndEditStep();
            return placed;
        }
        case EditKind::Remove: {
            BeginEditStep(r.shipIndex);
            const bool gone = RemoveMirrored(ship, r.target);
            EndEditStep();
            return gone ? 1 : 0;
        }
        case EditKind::Use: return UseBlock(r.shipIndex, r.target, now) ? 1 : 0;
        case EditKind::FillBox: return FillBox(ship, r.shipIndex, r.templ, r.target, r.aimed, r.faceStep, r.eye);
        case EditKind::ClearBox: return ClearBox(ship, r.shipIndex, r.target, r.aimed);
        case EditKind::Paste: return PasteMirrored(ship, r.shipIndex, r.clip, r.target);
        case EditKind::Undo: return UndoEdit() ? 1 : 0;
        case EditKind::Redo: return RedoEdit() ? 1 : 0;
    }
    return 0;
}

}  // namespace

bool BoxDragRequest(const Player& player, EditRequest& out) {
    EditRequest request{EditKind::ClearBox, player.shipIndex};
    bool fill = false;
    if (!EndBoxDrag(player, request.target, request.aimed, request.faceStep, fill)) return false;
    if (fill) {
        request.kind = EditKind::FillBox;
        request.templ = player.buildBlock;
        for (int axis = 0; axis < 3; ++axis) request.eye[axis] = player.shipPos[axis];
    }
    out = std::move(request);
    return true;
}

int ApplyEditRequest(const EditRequest& request, double now) {
    if (request.shipIndex >= WorldShips.Count) return 0;
    const MirrorPlanes kept = MirrorPlanesNow();
    SetMirrorPlanes(request.planes);
    const int answer = ApplyOnShip(request, WorldShips.Ships[request.shipIndex], now);
    SetMirrorPlanes(kept);
    return answer;
}

void SetEditSender(EditSender sender) { Sender = sender; }

int SubmitEdit(EditRequest request, double now) {
    request.planes = MirrorPlanesNow();
    const int answer = ApplyEditRequest(request, now);
    if (Sender != nullptr) Sender(request);
    return answer;
}
