#include <gtest/gtest.h>

#include "net/chat_command.h"
#include "net/rate_limit.h"
#include "net/ship_access.h"

namespace {

TEST(RateLimit, ABurstIsTakenThenTheRateAndNothingBeyond) {
    RateBucket chat;
    int taken = 0;
    for (int i = 0; i < 20; ++i) taken += TakeFromBucket(chat, kChatRate, 1, 100) ? 1 : 0;
    EXPECT_EQ(taken, 8);
    EXPECT_FALSE(TakeFromBucket(chat, kChatRate, 1, 100.5));
    EXPECT_TRUE(TakeFromBucket(chat, kChatRate, 1, 101));
    EXPECT_FALSE(TakeFromBucket(chat, kChatRate, 1, 101));
    // A long quiet spell refills only up to the burst.
    taken = 0;
    for (int i = 0; i < 20; ++i) taken += TakeFromBucket(chat, kChatRate, 1, 10000) ? 1 : 0;
    EXPECT_EQ(taken, 8);
    EXPECT_FALSE(TakeFromBucket(chat, kChatRate, 1, 9000)) << "a clock that goes back gives nothing";
}

TEST(RateLimit, ABoxLargerThanTheBurstWaitsForAFullBucket) {
    EditRequest box;
    box.kind = EditKind::FillBox;
    box.target = {5000, 5000, 5000};
    box.aimed = {4901, 5099, 5009};  // 100 x 100 x 10 cells
    EXPECT_EQ(EditCost(box), 100000);
    box.planes.on[1] = true;
    EXPECT_EQ(EditCost(box), 200000);
    EditRequest place;
    EXPECT_EQ(EditCost(place), 1);
    RateBucket edits;
    EXPECT_TRUE(TakeFromBucket(edits, kEditRate, EditCost(box), 0));
    EXPECT_FALSE(TakeFromBucket(edits, kEditRate, EditCost(place), 1));
    const double refill = EditCost(box) / kEditRate.perSecond;  // from the debt back to a full bucket
    EXPECT_FALSE(TakeFromBucket(edits, kEditRate, EditCost(box), refill - 1));
    EXPECT_TRUE(TakeFromBucket(edits, kEditRate, EditCost(box), refill + 0.001));
}

TEST(ShipAccess, OwnersBuildersStrangersAndAdmins) {
    ShipAccess hull{"Ada", false, {}};
    EXPECT_TRUE(MayBuild(hull, "Ada", false));
    EXPECT_FALSE(MayBuild(hull, "Bo", false));
    EXPECT_TRUE(MayBuild(hull, "Root", true));
    EXPECT_FALSE(MayManage(hull, "Bo", false));
    EXPECT_TRUE(MayManage(hull, "Ada", false));
    EXPECT_EQ(AllowBuilder(hull, "Bo"), "Bo may build here now");
    EXPECT_EQ(AllowBuilder(hull, "Bo"), "Bo may build here already");
    EXPECT_EQ(AllowBuilder(hull, "Ada"), "Ada may build here already");
    EXPECT_TRUE(MayBuild(hull, "Bo", false));
    EXPECT_FALSE(MayBuild(hull, "bo", false)) << "names are matched exactly";
    EXPECT_EQ(DenyBuilder(hull, "Bo"), "Bo may no longer build here");
    EXPECT_EQ(DenyBuilder(hull, "Bo"), "Bo is no builder of this ship");
    EXPECT_FALSE(MayBuild(hull, "Bo", false));
    for (size_t i = 0; i < kMaxBuilders; ++i) AllowBuilder(hull, "p" + std::to_string(i));
    EXPECT_EQ(AllowBuilder(hull, "late"), "This ship has as many builders as it may have");

    ShipAccess asteroid;
    EXPECT_TRUE(MayBuild(asteroid, "Bo", false));
    EXPECT_FALSE(MayManage(asteroid, "Bo", false)) << "nobody owns the server's own ship";
    asteroid.open = false;
    EXPECT_FALSE(MayBuild(asteroid, "Bo", false));
    EXPECT_TRUE(MayBuild(asteroid, "Root", true));
}

TEST(ChatCommand, LinesAndCommands) {
    struct Case {
        std::string line;
        ChatCommandKind kind;
        std::string name;
    };
    const Case cases[] = {
        {"hello /allow", ChatCommandKind::None, ""}, {"", ChatCommandKind::None, ""},
        {"/allow Bo", ChatCommandKind::Allow, "Bo"}, {"/allow   Bo  ", ChatCommandKind::Allow, "Bo"},
        {"/deny Bo", ChatCommandKind::Deny, "Bo"},   {"/who", ChatCommandKind::Who, ""},
        {"/help", ChatCommandKind::Help, ""},        {"/kick Bo", ChatCommandKind::Kick, "Bo"},
        {"/ban Bo", ChatCommandKind::Ban, "Bo"},     {"/takeover", ChatCommandKind::TakeOver, ""},
        {"/close", ChatCommandKind::Close, ""},      {"/allow", ChatCommandKind::Unknown, ""},
        {"/who Bo", ChatCommandKind::Unknown, ""},   {"/ALLOW Bo", ChatCommandKind::Unknown, ""},
        {"/", ChatCommandKind::Unknown, ""},         {"/frobnicate", ChatCommandKind::Unknown, ""},
    };
    for (const Case& c : cases) {
        const ChatCommand command = ParseChatCommand(c.line);
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.name, c.name) << c.line;
    }
}

}  // namespace
