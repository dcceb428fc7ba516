#include "net/edit_sessions.h"

#include <algorithm>

void KeepSession(LeftSessions& left, const SessionMark& mark) {
    if (mark.session == 0) return;
    if (left.marks.size() == kMaxLeftSessions) left.marks.pop_front();
    left.marks.push_back(mark);
}

SessionMark ResumeSession(LeftSessions& left, uint64_t session, const std::string& name) {
    const auto it = std::find_if(left.marks.begin(), left.marks.end(),
                                 [&](const SessionMark& m) { return session != 0 && m.session == session; });
    if (it == left.marks.end()) return SessionMark{session, name, 0};
    // A session is the name's own: another name with the same number starts afresh.
    SessionMark mark = it->name == name ? *it : SessionMark{session, name, 0};
    left.marks.erase(it);
    return mark;
}

bool EditCarriedOut(const SessionMark& mark, uint32_t clientSequence) {
    return mark.session != 0 && clientSequence != 0 && clientSequence <= mark.lastEdit;
}

void NoteEditAnswered(SessionMark& mark, uint32_t clientSequence) {
    mark.lastEdit = std::max(mark.lastEdit, clientSequence);
}
