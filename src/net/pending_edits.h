// A joined client's edits the server has not answered yet, oldest first:
// those sent, and those the player made while the link was down. After a
// reconnect every one of them goes again, in order; the server answers
// those it carried out already without applying them twice. Bounded: past
// the bound an edit is not held, and the caller takes it back and says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "building/edit_request.h"
#include "net/protocol.h"

constexpr size_t kMaxPendingEdits = 1000;
// A paste holds its clipboard: the blocks of every held paste together.
constexpr size_t kMaxPendingClipBlocks = kMaxClipboardBlocks;

struct PendingEdit {
    uint32_t sequence = 0;  // its number in the client's session
    EditRequest request;
};

struct PendingEdits {
    std::deque<PendingEdit> edits;
    size_t clipBlocks = 0;
};

// Holds the edit numbered sequence; false, holding nothing, past the bound.
bool HoldEdit(PendingEdits& pending, uint32_t sequence, const EditRequest& request);
// Lets go of the edits up to the one numbered answered.
void DropAnswered(PendingEdits& pending, uint32_t answered);
void ClearPending(PendingEdits& pending);
