// The messages between the server and its clients. Every message has a
// fixed layout with bounded lengths: one type byte, then its fields in
// little-endian order; a text is a byte count and its bytes, a list a count
// and its entries. DecodeMessage checks every count against its bound and
// against the bytes that are left before it allocates anything, and takes a
// message only when it ends exactly where its layout does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Raised whenever a layout changes; peers of other versions are refused.
constexpr uint16_t kProtocolVersion = 4;
constexpr uint16_t kDefaultPort = 29070;

// ENet channels: edits, chat and ship data in order and reliably; the
// players' positions unreliable and sequenced (a late one is dropped).
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kPositionChannel = 1;
constexpr uint8_t kChannelCount = 2;

// Bounds of the layouts.
constexpr size_t kMaxNameBytes = 32;                 // a player's name
constexpr size_t kMaxShipNameBytes = 64;             // a ship's name, as the ship file allows
constexpr size_t kMaxChatBytes = 200;                // one chat line
constexpr size_t kMaxReasonBytes = 200;              // a refusal's text
constexpr size_t kMaxPasswordBytes = 128;            // a player's or the server's password
constexpr size_t kMaxPieceBytes = 16384;             // one piece of a ship file
constexpr size_t kMaxRecordCells = 2048;             // cell records in one message
constexpr size_t kMaxRecordSeen = 4096;              // visibility records in one message
constexpr size_t kMaxClipBlocks = 2048;              // clipboard blocks in one message
constexpr size_t kMaxListedPlayers = 64;             // players in one list
constexpr size_t kMaxListedShips = 64;               // ships in one status message
constexpr uint32_t kMaxShipFileBytes = 256u << 20;   // one ship file sent whole
constexpr uint32_t kMaxClipboardBlocks = 1'000'000;  // a clipboard sent for a paste

enum class MessageType : uint8_t {
    Hello = 1,
    Refusal,
    Welcome,
    ShipStart,
    ShipPiece,
    JoinComplete,
    Edit,
    ClipStart,
    ClipBlocks,
    CellRecords,
    Position,
    Positions,
    Chat,
    ChatLine,
    PlayerList,
    PlayerJoined,
    PlayerLeft,
    Status,
    UploadStart,
    UploadPiece,
};
constexpr uint8_t kMessageTypeCount = static_cast<uint8_t>(MessageType::UploadPiece) + 1;

// A bundle: several messages of one channel in one packet, so a busy server
// sends a peer one packet a pass instead of one per message. After its type
// byte come the messages, each a 16-bit length and its bytes, to the end of
// the packet; a bundle holds no bundle.
constexpr uint8_t kBundleType = kMessageTypeCount;
constexpr size_t kMaxBundleBytes = 16384;

// Why a server turned a peer away.
enum class RefusalReason : uint8_t { Version = 1, Name, Full, Malformed, Stopping };

// What a Hello asks for: to play, or only the server's status.
enum class HelloPurpose : uint8_t { Play = 1, Status = 2 };

// Client to server, first. Its first three bytes keep their layout in
// every version, so a server can name the version it cannot speak.
// It travels only inside a sealed session when it carries passwords.
struct HelloMessage {
    uint16_t version = kProtocolVersion;
    HelloPurpose purpose = HelloPurpose::Play;
    std::string name;
    std::string password;        // claims the name at its first join, and is needed after
    std::string serverPassword;  // for a server closed to strangers
    // Random for each join the player starts and kept over its reconnects,
    // so the server knows which of its edits it already carried out; 0:
    // none (a bot, a status request).
    uint64_t session = 0;
};
struct RefusalMessage {
    RefusalReason reason = RefusalReason::Malformed;
    std::string text;
};
// Server to a joining client: its id, and what the transfer holds.
struct WelcomeMessage {
    uint16_t playerId = 0;
    uint16_t shipCount = 0;
    uint32_t totalBytes = 0;  // of every ship file to come
};
// A ship file follows in pieces; a ship index the client already holds is
// replaced by it.
struct ShipStartMessage {
    uint16_t shipIndex = 0;
    uint32_t bytes = 0;
    std::string name;
};
struct ShipPieceMessage {
    uint16_t shipIndex = 0;
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
};
// Every ship was sent; editSequence is the last step they include.
struct JoinCompleteMessage {
    uint32_t editSequence = 0;
};
// The wire form of a cell.
struct WireCell {
    int32_t x = 0, y = 0, z = 0;
};
// A player's request to the building tools (see building/edit_request.h).
struct EditMessage {
    uint32_t clientSequence = 0;
    uint8_t kind = 0;
    uint16_t shipIndex = 0;
    WireCell target, aimed, faceStep;
    uint8_t flags = 0;
    uint16_t material = 0, component = 0, temperature = 0;
    uint32_t aux = 0;
    uint16_t aux2 = 0;
    float eye[3]{};
    uint8_t planesOn = 0;  // bit 0 x, 1 y, 2 z
    int32_t planesThrough[3]{};
};
// The clipboard for the next paste: its box, then blockCount blocks in
// pieces.
struct ClipStartMessage {
    int32_t size[3]{};
    uint32_t blockCount = 0;
};
struct WireClipBlock {
    uint16_t dx = 0, dy = 0, dz = 0;
    uint8_t flags = 0;
    uint16_t material = 0, component = 0;
};
struct ClipBlocksMessage {
    std::vector<WireClipBlock> blocks;
};
struct WireCellRecord {
    uint16_t x = 0, y = 0, z = 0;
    uint8_t flags = 0;
    uint16_t material = 0, component = 0;
};
struct WireSeenRecord {
    uint16_t x = 0, y = 0, z = 0;
    uint8_t visibility = 0;
};
// What one step did to a ship, in pieces: every piece of one step has the
// same sequence, the last one says so. The origin's answer to an edit that
// changed nothing has no records and the sequence of the last step.
struct CellRecordsMessage {
    uint32_t sequence = 0;
    uint16_t originPlayer = 0;
    uint32_t originSequence = 0;  // the origin's clientSequence; 0 for none
    uint16_t shipIndex = 0;
    bool last = true;
    std::vector<WireCellRecord> cells;
    std::vector<WireSeenRecord> seen;
};
// A player's pose: client to server 20 times a second.
struct PositionMessage {
    uint16_t shipIndex = 0;
    float pos[3]{};  // in blocks of the ship
    float yaw = 0, pitch = 0;
};
struct WirePose {
    uint16_t playerId = 0;
    uint16_t shipIndex = 0;
    float pos[3]{};
    float velocity[3]{};  // blocks per second, for moving it on between updates
    float yaw = 0, pitch = 0;
};
// Server to clients, 20 times a second: every player's last pose.
struct PositionsMessage {
    uint32_t serverMilliseconds = 0;
    std::vector<WirePose> poses;
};
struct ChatMessage {
    std::string text;
};
struct ChatLineMessage {
    uint16_t playerId = 0;
    std::string name;
    std::string text;
};
struct WirePlayer {
    uint16_t playerId = 0;
    uint16_t roundTripMs = 0;
    std::string name;
};
struct PlayerListMessage {
    std::vector<WirePlayer> players;
};
// A player joined (or left): the same layout under two type bytes.
template <int Kind>
struct PlayerNoticeMessage {
    uint16_t playerId = 0;
    std::string name;
};
using PlayerJoinedMessage = PlayerNoticeMessage<0>;
using PlayerLeftMessage = PlayerNoticeMessage<1>;
struct WireShipStatus {
    uint32_t blocks = 0;
    std::string name;
};
// The answer to a status Hello, in pieces; the last one says so.
struct StatusMessage {
    bool last = true;
    std::vector<std::string> players;
    std::vector<WireShipStatus> ships;
};
// A ship file the client offers as a new server ship.
struct UploadStartMessage {
    uint32_t bytes = 0;
    std::string name;
};
struct UploadPieceMessage {
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
};

using Message =
    std::variant<HelloMessage, RefusalMessage, WelcomeMessage, ShipStartMessage, ShipPieceMessage, JoinCompleteMessage,
                 EditMessage, ClipStartMessage, ClipBlocksMessage, CellRecordsMessage, PositionMessage,
                 PositionsMessage, ChatMessage, ChatLineMessage, PlayerListMessage, PlayerJoinedMessage,
                 PlayerLeftMessage, StatusMessage, UploadStartMessage, UploadPieceMessage>;

// The variant's order is the type byte's order.
inline MessageType TypeOf(const Message& message) { return static_cast<MessageType>(message.index() + 1); }

// The message's bytes. A field longer than its bound is cut to it (a text)
// or stops the encoding (a list or a piece): answers empty then.
std::vector<uint8_t> EncodeMessage(const Message& message);
// False, with out untouched, when the bytes are no whole message of this
// version's layouts.
bool DecodeMessage(const uint8_t* data, size_t size, Message& out);
// The messages of a packet, in order: one message, or the messages of a
// bundle. False, with out empty, when a length in a bundle runs past its end
// or any of its messages does not decode: none of them is taken then.
bool DecodePacket(const uint8_t* data, size_t size, std::vector<Message>& out);
// Encoded messages in packets of at most kMaxBundleBytes, in order: as many
// as fit in one bundle, a message alone as it is (also one bigger than a
// bundle holds).
std::vector<std::vector<uint8_t>> BundleMessages(const std::vector<std::vector<uint8_t>>& messages);
// The version a Hello of any version carries; false when the bytes are no
// Hello.
bool PeekHelloVersion(const uint8_t* data, size_t size, uint16_t& version);
// The type name of a type byte, for log lines ("unknown" past the table).
const char* MessageTypeName(uint8_t type);
