#include "net/pending_edits.h"

bool HoldEdit(PendingEdits& pending, uint32_t sequence, const EditRequest& request) {
    const size_t blocks = request.kind == EditKind::Paste ? request.clip.blocks.size() : 0;
    if (pending.edits.size() >= kMaxPendingEdits || pending.clipBlocks + blocks > kMaxPendingClipBlocks) return false;
    pending.edits.push_back(PendingEdit{sequence, request});
    pending.clipBlocks += blocks;
    return true;
}

void DropAnswered(PendingEdits& pending, uint32_t answered) {
    while (!pending.edits.empty() && pending.edits.front().sequence <= answered) {
        const EditRequest& r = pending.edits.front().request;
        if (r.kind == EditKind::Paste) pending.clipBlocks -= r.clip.blocks.size();
        pending.edits.pop_front();
    }
}

void ClearPending(PendingEdits& pending) {
    pending.edits.clear();
    pending.clipBlocks = 0;
}
