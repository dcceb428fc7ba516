#include "net/protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// One message of every type, every field away from its default.
std::vector<Message> OneOfEach() {
    EditMessage edit{7,   4, 2, {5000, 5001, 5002},   {1, 2, 3}, {0, 1, 0},   0x1a, 3, 44,
                     800, 9, 2, {1.5f, -2.0f, 3.25f}, 5,         {10, 20, 30}};
    CellRecordsMessage records{9, 3, 7, 1, false, {{5000, 5001, 5002, 6, 1, 2}}, {{5000, 5002, 5002, 3}}};
    return {HelloMessage{kProtocolVersion, HelloPurpose::Status, "Ada", "pass word", "server word", 0x8877665544332211},
            RefusalMessage{RefusalReason::Name, "The name Ada is taken"},
            WelcomeMessage{3, 2, 123456},
            ShipStartMessage{1, 5000, "Hull"},
            ShipPieceMessage{1, 16384, {1, 2, 3, 250}},
            JoinCompleteMessage{42},
            edit,
            ClipStartMessage{{3, 4, 5}, 60},
            ClipBlocksMessage{{{1, 2, 3, 6, 1, 2}, {0, 0, 0, 2, 4, 9}}},
            records,
            PositionMessage{2, {1.0f, 2.0f, 3.0f}, 90.0f, -10.0f},
            PositionsMessage{1000, {{3, 0, {1, 2, 3}, {0.5f, 0, -1}, 45.0f, 5.0f}}},
            ChatMessage{"hello there"},
            ChatLineMessage{3, "Ada", "hello there"},
            PlayerListMessage{{{3, 12, "Ada"}, {4, 80, "Bo"}}},
            PlayerJoinedMessage{4, "Bo"},
            PlayerLeftMessage{4, "Bo"},
            StatusMessage{true, {"Ada", "Bo"}, {{53108, "Hull"}, {1, "Rock"}}},
            UploadStartMessage{20000, "My ship"},
            UploadPieceMessage{16384, {9, 8, 7}}};
}

TEST(Protocol, EveryMessageTypeReadsBackAsItWasWritten) {
    const std::vector<Message> messages = OneOfEach();
    ASSERT_EQ(messages.size(), kMessageTypeCount - 1u);
    for (const Message& m : messages) {
        const std::vector<uint8_t> bytes = EncodeMessage(m);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], static_cast<uint8_t>(TypeOf(m)));
        Message back;
        ASSERT_TRUE(DecodeMessage(bytes.data(), bytes.size(), back)) << MessageTypeName(bytes[0]);
        EXPECT_EQ(back.index(), m.index());
        EXPECT_EQ(EncodeMessage(back), bytes) << MessageTypeName(bytes[0]);
    }
}

TEST(Protocol, AMessageCutShortOrRunningOnIsRefused) {
    for (const Message& m : OneOfEach()) {
        std::vector<uint8_t> bytes = EncodeMessage(m);
        Message out = ChatMessage{"untouched"};
        for (size_t size = 0; size < bytes.size(); ++size)
            EXPECT_FALSE(DecodeMessage(bytes.data(), size, out)) << MessageTypeName(bytes[0]) << " cut to " << size;
        bytes.push_back(0);
        EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), out)) << MessageTypeName(bytes[0]);
        EXPECT_EQ(std::get<ChatMessage>(out).text, "untouched");
    }
}

// Counts, lengths, kinds and numbers a hostile peer could send.
TEST(Protocol, CountsPastTheirBoundsAndValuesOutsideTheirRangesAreRefused) {
    const uint8_t unknownType[] = {0};
    const uint8_t pastTypes[] = {kMessageTypeCount};
    const uint8_t hugeList[] = {static_cast<uint8_t>(MessageType::ClipBlocks), 0xff, 0xff, 1, 2, 3};
    const uint8_t longText[] = {static_cast<uint8_t>(MessageType::Chat), 0xff, 'a'};
    const uint8_t badPurpose[] = {static_cast<uint8_t>(MessageType::Hello), 1, 0, 9, 0};
    const uint8_t badFlag[] = {static_cast<uint8_t>(MessageType::Status), 2, 0, 0, 0, 0};
    for (const auto& [data, size] : std::vector<std::pair<const uint8_t*, size_t>>{
             {unknownType, 1}, {pastTypes, 1}, {hugeList, 6}, {longText, 3}, {badPurpose, 5}, {badFlag, 6}}) {
        Message out;
        EXPECT_FALSE(DecodeMessage(data, size, out)) << MessageTypeName(data[0]);
    }
    PositionMessage pose{0, {1.0f, NAN, 0.0f}, 0, 0};
    const std::vector<uint8_t> bytes = EncodeMessage(pose);
    Message out;
    EXPECT_FALSE(DecodeMessage(bytes.data(), bytes.size(), out));
}

TEST(Protocol, ListsAndPiecesPastTheirBoundsAreNotEncoded) {
    ChatMessage chat{std::string(kMaxChatBytes + 50, 'x')};
    Message back;
    const std::vector<uint8_t> cut = EncodeMessage(chat);
    ASSERT_TRUE(DecodeMessage(cut.data(), cut.size(), back));
    EXPECT_EQ(std::get<ChatMessage>(back).text.size(), kMaxChatBytes);
    EXPECT_TRUE(EncodeMessage(ShipPieceMessage{0, 0, std::vector<uint8_t>(kMaxPieceBytes + 1)}).empty());
    EXPECT_TRUE(
        EncodeMessage(CellRecordsMessage{1, 0, 0, 0, true, std::vector<WireCellRecord>(kMaxRecordCells + 1), {}})
            .empty());
}

TEST(Protocol, BundledMessagesComeBackInOrderAndABigOneGoesAlone) {
    std::vector<std::vector<uint8_t>> encoded;
    for (int round = 0; round < 40; ++round)
        for (const Message& m : OneOfEach()) encoded.push_back(EncodeMessage(m));
    const std::vector<uint8_t> big = EncodeMessage(ShipPieceMessage{0, 0, std::vector<uint8_t>(kMaxPieceBytes, 7)});
    encoded.insert(encoded.begin() + 30, big);
    const std::vector<std::vector<uint8_t>> packets = BundleMessages(encoded);
    EXPECT_GT(packets.size(), 2u);
    EXPECT_LT(packets.size(), 40u);
    std::vector<std::vector<uint8_t>> back;
    for (const std::vector<uint8_t>& packet : packets) {
        EXPECT_TRUE(packet.size() <= kMaxBundleBytes || packet == big);
        std::vector<Message> messages;
        ASSERT_TRUE(DecodePacket(packet.data(), packet.size(), messages));
        for (const Message& m : messages) back.push_back(EncodeMessage(m));
    }
    EXPECT_EQ(back, encoded);
}

// A damaged bundle is refused whole, whatever it held before the damage.
TEST(Protocol, ABundleWithALengthPastItsEndOrAnyBadMessageIsRefusedWhole) {
    const std::vector<uint8_t> chat = EncodeMessage(ChatMessage{"hi"});
    const std::vector<uint8_t> good = BundleMessages({chat, chat}).front();
    ASSERT_EQ(good[0], kBundleType);
    std::vector<uint8_t> pastEnd = good, zero = good, oddByte = good, badInside = good;
    pastEnd[1 + 2 + chat.size()] = 0xff;  // the second length
    zero[1] = zero[2] = 0;
    oddByte.push_back(1);
    badInside[1 + 2] = 0;  // the first message's type byte
    const std::vector<uint8_t> empty{kBundleType}, nested = BundleMessages({good, good}).front();
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, std::vector<uint8_t>>>{
             {"past the end", pastEnd},
             {"zero length", zero},
             {"a byte after", oddByte},
             {"bad message", badInside},
             {"empty", empty},
             {"nested", nested}}) {
        std::vector<Message> out{ChatMessage{"left"}};
        EXPECT_FALSE(DecodePacket(bytes.data(), bytes.size(), out)) << name;
        EXPECT_TRUE(out.empty()) << name;
    }
    std::vector<Message> out;
    ASSERT_TRUE(DecodePacket(good.data(), good.size(), out));
    EXPECT_EQ(out.size(), 2u);
}

TEST(Protocol, AHelloNamesItsVersionWhateverFollows) {
    std::vector<uint8_t> bytes = EncodeMessage(HelloMessage{kProtocolVersion, HelloPurpose::Play, "Ada"});
    bytes[1] = 7, bytes[2] = 1;
    uint16_t version = 0;
    ASSERT_TRUE(PeekHelloVersion(bytes.data(), 3, version));
    EXPECT_EQ(version, 263);
    const uint8_t chat[] = {static_cast<uint8_t>(MessageType::Chat), 1, 0};
    EXPECT_FALSE(PeekHelloVersion(chat, 3, version));
}

}  // namespace
