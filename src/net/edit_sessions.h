// Which edits of a client's session the server carried out. A client that
// lost the link sends its unanswered edits again once it is back; those the
// server carried out before the link went are answered, not applied twice
// (a door used twice would close again). A session is a random number the
// client draws for each join the player starts and keeps over its
// reconnects; its edits are numbered in order within it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

struct SessionMark {
    uint64_t session = 0;   // 0: a client without one (a bot)
    std::string name;       // the player it belongs to
    uint32_t lastEdit = 0;  // the newest of its edits the server carried out
};

// The sessions of players whose link went, newest last, so a reconnect
// within a while (or after a restart of the server, which keeps the marks
// in its world's database) goes on where its edits stopped; bounded, the
// oldest go.
constexpr size_t kMaxLeftSessions = 4096;
struct LeftSessions {
    std::deque<SessionMark> marks;
};

// Keeps the mark of a player who left (one without a session is not kept).
void KeepSession(LeftSessions& left, const SessionMark& mark);
// The mark of that session for that name, taken out of the table; a fresh
// mark when there is none.
SessionMark ResumeSession(LeftSessions& left, uint64_t session, const std::string& name);
// True when the edit numbered clientSequence was carried out already.
bool EditCarriedOut(const SessionMark& mark, uint32_t clientSequence);
// Notes an edit as carried out (or refused: it was answered either way).
void NoteEditAnswered(SessionMark& mark, uint32_t clientSequence);
