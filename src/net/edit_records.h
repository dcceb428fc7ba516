// The building layer's records in their wire forms: a request as an edit
// message and back, and a step of the edit history as cell-record pieces
// and back. A step travels forward: each cell with what it holds after the
// step, and the visibility around it after.
#pragma once

#include <cstdint>
#include <vector>

#include "building/edit_history.h"
#include "building/edit_request.h"
#include "net/protocol.h"

EditMessage EditToWire(const EditRequest& request, uint32_t clientSequence);
// The request of a message (its clipboard is the sender's, given apart).
// False for a kind the tools do not know.
bool EditFromWire(const EditMessage& message, EditRequest& out);

// The clipboard in pieces: the start, then blocks in bounded messages.
ClipStartMessage ClipStartOf(const Clipboard& clip);
std::vector<ClipBlocksMessage> ClipPiecesOf(const Clipboard& clip);

// The step as it goes when undo is false; undone, what it goes back to,
// cells in the order the undo wrote them.
EditStep ForwardStep(const EditStep& step, bool undo);

// A forward step in pieces for every client, the last marked so.
std::vector<CellRecordsMessage> RecordPieces(const EditStep& forward, uint32_t sequence, uint16_t originPlayer,
                                             uint32_t originSequence);
// Adds one piece to a forward step being put together.
void AddRecordPiece(EditStep& forward, const CellRecordsMessage& piece);

// True when every record names a cell of the ship span and rows of the
// loaded tables, so applying the step reads no table past its end.
bool RecordsValid(const EditStep& forward);
