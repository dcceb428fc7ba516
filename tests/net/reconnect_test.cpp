// The pieces a reconnect is made of, each on its own: the waits between
// tries, the client's held edits, and the server's record of which edits
// of a session it carried out.
#include <gtest/gtest.h>

#include "net/edit_sessions.h"
#include "net/pending_edits.h"
#include "net/reconnect.h"

namespace {

TEST(Reconnect, WaitsDoubleFromOneSecondToFifteenAndJitterOnlyShortensThem) {
    struct Case {
        int failure;
        double unit, seconds;
    } const cases[] = {{0, 0.0, 1.0},  {1, 0.0, 2.0}, {2, 0.0, 4.0},  {3, 0.0, 8.0},   {4, 0.0, 15.0},
                       {40, 0.0, 15.0}, {0, 1.0, 0.9}, {4, 1.0, 13.5}, {-3, 0.0, 1.0},  {2, 7.0, 3.6},
                       {2, -1.0, 4.0},  {3, 0.5, 7.6}};
    for (const Case& c : cases)
        EXPECT_NEAR(RetryDelay(c.failure, c.unit), c.seconds, 1e-9) << c.failure << " " << c.unit;
    ReconnectPlan plan;
    PlanRetry(plan, 100.0, 0.0);
    EXPECT_DOUBLE_EQ(plan.nextAt, 101.0);
    PlanRetry(plan, 101.0, 0.0);
    EXPECT_DOUBLE_EQ(plan.nextAt, 103.0);
    EXPECT_EQ(RetryText("h:1", plan, 100.2), "Lost the server h:1, retrying in 3 s");
    EXPECT_EQ(RetryText("h:1", plan, 103.5), "Lost the server h:1, trying again now");
}

EditRequest Placing(int x) {
    EditRequest r;
    r.target = Cell{x, 5001, 5000};
    return r;
}

EditRequest Pasting(size_t blocks) {
    EditRequest r;
    r.kind = EditKind::Paste;
    r.clip.blocks.resize(blocks);
    return r;
}

TEST(PendingEdits, HeldInOrderUntilAnsweredAndBoundedByCountAndPastedBlocks) {
    PendingEdits pending;
    for (uint32_t i = 1; i <= 3; ++i) ASSERT_TRUE(HoldEdit(pending, i, Placing(5000 + static_cast<int>(i))));
    DropAnswered(pending, 2);
    ASSERT_EQ(pending.edits.size(), 1u);
    EXPECT_EQ(pending.edits.front().sequence, 3u);
    EXPECT_EQ(pending.edits.front().request.target.x, 5003);
    DropAnswered(pending, 1);  // an old answer lets nothing newer go
    EXPECT_EQ(pending.edits.size(), 1u);

    ASSERT_TRUE(HoldEdit(pending, 4, Pasting(kMaxPendingClipBlocks - 10)));
    EXPECT_FALSE(HoldEdit(pending, 5, Pasting(11)));
    ASSERT_TRUE(HoldEdit(pending, 5, Pasting(10)));
    DropAnswered(pending, 4);
    EXPECT_EQ(pending.clipBlocks, 10u);
    for (uint32_t i = 6; pending.edits.size() < kMaxPendingEdits; ++i) ASSERT_TRUE(HoldEdit(pending, i, Placing(0)));
    EXPECT_FALSE(HoldEdit(pending, 9999, Placing(0)));
    EXPECT_EQ(pending.edits.size(), kMaxPendingEdits);
    ClearPending(pending);
    EXPECT_TRUE(pending.edits.empty());
    EXPECT_EQ(pending.clipBlocks, 0u);
}

TEST(EditSessions, AReturningSessionGoesOnWhereItsEditsStoppedAndOnlyForItsName) {
    LeftSessions left;
    SessionMark mark = ResumeSession(left, 7, "Ada");
    EXPECT_FALSE(EditCarriedOut(mark, 1));
    NoteEditAnswered(mark, 1);
    NoteEditAnswered(mark, 2);
    EXPECT_TRUE(EditCarriedOut(mark, 2));
    EXPECT_FALSE(EditCarriedOut(mark, 3));
    KeepSession(left, mark);

    EXPECT_EQ(ResumeSession(left, 7, "Bo").lastEdit, 0u) << "another name starts afresh";
    KeepSession(left, mark);
    const SessionMark back = ResumeSession(left, 7, "Ada");
    EXPECT_TRUE(EditCarriedOut(back, 2));
    EXPECT_EQ(ResumeSession(left, 7, "Ada").lastEdit, 0u) << "taken out once";

    SessionMark none = ResumeSession(left, 0, "Bot");  // a client without a session
    NoteEditAnswered(none, 5);
    EXPECT_FALSE(EditCarriedOut(none, 5));
    KeepSession(left, none);
    EXPECT_TRUE(left.marks.empty());

    for (uint64_t s = 1; s <= kMaxLeftSessions + 1; ++s) KeepSession(left, SessionMark{s, "P", 3});
    EXPECT_EQ(left.marks.size(), kMaxLeftSessions);
    EXPECT_EQ(ResumeSession(left, 1, "P").lastEdit, 0u) << "the oldest went";
    EXPECT_EQ(ResumeSession(left, 2, "P").lastEdit, 3u);
}

}  // namespace
