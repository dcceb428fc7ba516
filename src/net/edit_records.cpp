#include "net/edit_records.h"

#include <algorithm>

#include "defs/component.h"
#include "defs/material.h"
#include "world/block_tree.h"
#include "world/graphic_block.h"

namespace {

WireCell WireOf(Cell c) { return WireCell{c.x, c.y, c.z}; }
Cell CellOf(const WireCell& c) { return Cell{c.x, c.y, c.z}; }

}  // namespace

EditMessage EditToWire(const EditRequest& r, uint32_t clientSequence) {
    EditMessage m;
    m.clientSequence = clientSequence;
    m.kind = static_cast<uint8_t>(r.kind);
    m.shipIndex = r.shipIndex;
    m.target = WireOf(r.target);
    m.aimed = WireOf(r.aimed);
    m.faceStep = WireOf(r.faceStep);
    m.flags = r.templ.Flags;
    m.material = r.templ.Material;
    m.component = r.templ.Component;
    m.temperature = r.templ.Temperature;
    m.aux = r.templ.Aux;
    m.aux2 = r.templ.Aux2;
    for (int axis = 0; axis < 3; ++axis) {
        m.eye[axis] = r.eye[axis];
        if (r.planes.on[axis]) m.planesOn |= static_cast<uint8_t>(1 << axis);
        m.planesThrough[axis] = r.planes.through[axis];
    }
    return m;
}

bool EditFromWire(const EditMessage& m, EditRequest& out) {
    if (m.kind == 0 || m.kind > kLastEditKind) return false;
    EditRequest r;
    r.kind = static_cast<EditKind>(m.kind);
    r.shipIndex = m.shipIndex;
    r.target = CellOf(m.target);
    r.aimed = CellOf(m.aimed);
    r.faceStep = CellOf(m.faceStep);
    r.templ.Flags = m.flags;
    r.templ.Material = m.material;
    r.templ.Component = m.component;
    r.templ.Temperature = m.temperature;
    r.templ.Aux = m.aux;
    r.templ.Aux2 = m.aux2;
    for (int axis = 0; axis < 3; ++axis) {
        r.eye[axis] = m.eye[axis];
        r.planes.on[axis] = (m.planesOn >> axis) & 1;
        r.planes.through[axis] = m.planesThrough[axis];
    }
    out = std::move(r);
    return true;
}

ClipStartMessage ClipStartOf(const Clipboard& clip) {
    ClipStartMessage m;
    for (int axis = 0; axis < 3; ++axis) m.size[axis] = clip.size[axis];
    m.blockCount = static_cast<uint32_t>(clip.blocks.size());
    return m;
}

std::vector<ClipBlocksMessage> ClipPiecesOf(const Clipboard& clip) {
    std::vector<ClipBlocksMessage> pieces;
    for (size_t i = 0; i < clip.blocks.size(); ++i) {
        if (i % kMaxClipBlocks == 0) pieces.emplace_back();
        const ClipBlock& b = clip.blocks[i];
        pieces.back().blocks.push_back(WireClipBlock{static_cast<uint16_t>(b.dx), static_cast<uint16_t>(b.dy),
                                                     static_cast<uint16_t>(b.dz), b.state.flags, b.state.material,
                                                     b.state.component});
    }
    return pieces;
}

EditStep ForwardStep(const EditStep& step, bool undo) {
    if (!undo) return step;
    EditStep forward{step.shipIndex, {}, {}};
    forward.cells.reserve(step.cells.size());
    for (auto c = step.cells.rbegin(); c != step.cells.rend(); ++c)
        forward.cells.push_back(CellChange{c->x, c->y, c->z, c->after, c->before});
    forward.seen.reserve(step.seen.size());
    for (const VisibilityChange& s : step.seen)
        forward.seen.push_back(VisibilityChange{s.x, s.y, s.z, s.after, s.before});
    return forward;
}

std::vector<CellRecordsMessage> RecordPieces(const EditStep& forward, uint32_t sequence, uint16_t originPlayer,
                                             uint32_t originSequence) {
    std::vector<CellRecordsMessage> pieces;
    size_t cell = 0, seen = 0;
    do {
        CellRecordsMessage m{sequence, originPlayer, originSequence, forward.shipIndex, false, {}, {}};
        for (; cell < forward.cells.size() && m.cells.size() < kMaxRecordCells; ++cell) {
            const CellChange& c = forward.cells[cell];
            m.cells.push_back(WireCellRecord{c.x, c.y, c.z, c.after.flags, c.after.material, c.after.component});
        }
        for (; seen < forward.seen.size() && m.seen.size() < kMaxRecordSeen; ++seen) {
            const VisibilityChange& s = forward.seen[seen];
            m.seen.push_back(WireSeenRecord{s.x, s.y, s.z, s.after});
        }
        pieces.push_back(std::move(m));
    } while (cell < forward.cells.size() || seen < forward.seen.size());
    pieces.back().last = true;
    return pieces;
}

void AddRecordPiece(EditStep& forward, const CellRecordsMessage& piece) {
    forward.shipIndex = piece.shipIndex;
    for (const WireCellRecord& r : piece.cells) {
        const CellState after{r.flags, r.material, r.component};
        forward.cells.push_back(CellChange{r.x, r.y, r.z, after, after});
    }
    for (const WireSeenRecord& s : piece.seen)
        forward.seen.push_back(VisibilityChange{s.x, s.y, s.z, s.visibility, s.visibility});
}

bool RecordsValid(const EditStep& forward) {
    for (const CellChange& c : forward.cells) {
        const CellState& s = c.after;
        if (!ValidCoordinate(c.x, c.y, c.z) || (s.flags & 0x03) > BlockWhole || ((s.flags >> 2) & 0x07) > 6)
            return false;
        if ((s.flags & 0x03) != BlockEmpty && (s.material >= MaterialEnd || s.component >= ComponentEnd)) return false;
    }
    for (const VisibilityChange& s : forward.seen)
        if (!ValidCoordinate(s.x, s.y, s.z) || s.after > MaybeVisible) return false;
    return true;
}
