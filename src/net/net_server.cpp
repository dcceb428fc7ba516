#include "net/net_server.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sodium.h>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/platform.h"
#include "io/ship_file.h"
#include "net/edit_records.h"
#include "net/handshake.h"
#include "net/net_peer.h"
#include "net/passwords.h"
#include "net/server_key.h"
#include "net/server_world.h"
#include "net/ship_transfer.h"
#include "world/block_tree.h"
#include "world/ship.h"
#include "world/ship_list.h"
#include "world/ship_summary.h"

namespace {

constexpr double kPositionsPeriod = 0.05;  // 20 a second
constexpr double kListPeriod = 1.0;
// Each pass costs ENet a walk over every peer's queue, whatever the pass
// carries; a busy server would run a pass for nearly every datagram that
// arrives and spend its time walking, so passes keep this spacing and each
// takes what came meanwhile.
constexpr double kPassSpacing = 0.002;
// A peer that stops answering is dropped after this many milliseconds.
constexpr enet_uint32 kPeerTimeoutMs = 5000;

ServerPlayer* PlayerOf(ENetPeer* peer) { return static_cast<ServerPlayer*>(peer->data); }

void BroadcastEncoded(NetServer& server, const std::vector<uint8_t>& bytes, uint8_t channel = kReliableChannel) {
    for (const auto& p : server.players)
        if (p->playing) PostEncoded(p->outbox, bytes, channel);
}

// Encoded once for every player.
void Broadcast(NetServer& server, const Message& message, uint8_t channel = kReliableChannel) {
    BroadcastEncoded(server, EncodeMessage(message), channel);
}

// What waits in the outbox goes first: the peer is let go once its queue is
// empty.
void SendAndLetGo(ServerPlayer& player) {
    SendOutbox(player.peer, player.outbox, true);
    enet_peer_disconnect_later(player.peer, 0);
}

void Refuse(ServerPlayer& player, RefusalReason reason, const std::string& text) {
    Post(player.outbox, RefusalMessage{reason, text});
    SendAndLetGo(player);
}

// A line from the server to one player alone.
void Tell(ServerPlayer& player, const std::string& text) { Post(player.outbox, ChatLineMessage{0, "server", text}); }

// A message that did not decode or did not fit: dropped with a line, and
// the peer let go after a few.
void NoteMalformed(ServerPlayer& player, uint8_t type) {
    const std::string who = player.name.empty() ? "a new peer" : player.name;
    const std::string text = std::string("Dropped a malformed ") + MessageTypeName(type) + " message from";
    LogInfoText(text.c_str(), who.c_str());
    if (++player.malformed == kMaxMalformedMessages) {
        LogInfoText("Disconnected for malformed messages:", who.c_str());
        Refuse(player, RefusalReason::Malformed, "Too many malformed messages");
    }
}

void SendShip(const NetServer& server, ServerPlayer& player, uint16_t index, const OutgoingShip& out) {
    const Ship& ship = WorldShips.Ships[index];
    Post(player.outbox, ShipStartMessage{index, static_cast<uint32_t>(out.bytes.size()), ship.Name ? ship.Name : ""});
    for (const ShipPieceMessage& piece : ShipPieces(index, out.bytes)) Post(player.outbox, piece);
    EditStep fixes{index, {}, {}};
    for (const WireSeenRecord& f : out.fixes)
        fixes.seen.push_back(VisibilityChange{f.x, f.y, f.z, f.visibility, f.visibility});
    if (fixes.seen.empty()) return;
    for (const CellRecordsMessage& piece : RecordPieces(fixes, server.editSequence, 0, 0)) Post(player.outbox, piece);
}

bool ShipBytes(NetServer& server, uint16_t index, OutgoingShip& out) {
    const std::string path = server.transferFolder + "/outgoing.sts";
    const bool read = ShipFileBytes(WorldShips.Ships[index], path, out.bytes);
    if (!read) return LogWarning("Unable to read a ship back for sending");
    out.fixes = VisibilityFixes(WorldShips.Ships[index], path);
    return true;
}

bool JoinCopyHolds(const NetServer& server) {
    return server.joinShipsWhole && server.joinShips.size() == WorldShips.Count;
}

void DropJoinCopy(NetServer& server) {
    server.joinShips = {};
    server.joinShipsWhole = false;
    server.joinSteps = {};
    server.joinStepCount = server.joinStepBytes = 0;
}

// A step's pieces as broadcast, kept for the joins while the copy holds.
void KeepForJoins(NetServer& server, std::vector<std::vector<uint8_t>> pieces) {
    if (!JoinCopyHolds(server)) return;
    for (std::vector<uint8_t>& piece : pieces) {
        server.joinStepBytes += piece.size();
        server.joinSteps.push_back(std::move(piece));
    }
    ++server.joinStepCount;
    if (server.joinStepCount > server.maxJoinSteps || server.joinStepBytes > kMaxJoinStepBytes) DropJoinCopy(server);
}

// The ships as a joining player gets them, made afresh when no copy holds.
// A ship that could not be read is tried again at the next join.
const std::vector<OutgoingShip>& JoinShips(NetServer& server) {
    if (JoinCopyHolds(server)) return server.joinShips;
    DropJoinCopy(server);
    server.joinShips.assign(WorldShips.Count, OutgoingShip{});
    server.joinShipsWhole = true;
    for (uint16_t i = 0; i < WorldShips.Count; ++i)
        server.joinShipsWhole = ShipBytes(server, i, server.joinShips[i]) && server.joinShipsWhole;
    ++server.joinCopies;
    return server.joinShips;
}

// The copy, then the steps since it was made, in the order the others got
// them; the steps after come to the joiner as to everyone.
void SendWorld(NetServer& server, ServerPlayer& player) {
    const std::vector<OutgoingShip>& files = JoinShips(server);
    uint32_t total = 0;
    for (const OutgoingShip& file : files) total += static_cast<uint32_t>(file.bytes.size());
    Post(player.outbox, WelcomeMessage{player.id, WorldShips.Count, total});
    for (uint16_t i = 0; i < WorldShips.Count; ++i) SendShip(server, player, i, files[i]);
    for (const std::vector<uint8_t>& piece : server.joinSteps) PostEncoded(player.outbox, piece, kReliableChannel);
    Post(player.outbox, JoinCompleteMessage{server.editSequence});
}

PlayerListMessage ListOf(const NetServer& server) {
    PlayerListMessage list;
    for (const auto& p : server.players) {
        if (!p->playing || list.players.size() == kMaxListedPlayers) continue;
        const uint32_t rtt = std::min<uint32_t>(p->peer->roundTripTime, UINT16_MAX);
        list.players.push_back(WirePlayer{p->id, static_cast<uint16_t>(rtt), p->name});
    }
    return list;
}

ServerPlayer* PlayingAs(const NetServer& server, const std::string& name) {
    const auto it = std::find_if(server.players.begin(), server.players.end(),
                                 [&](const auto& p) { return p->playing && p->name == name; });
    return it == server.players.end() ? nullptr : it->get();
}

bool NameAllowed(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f; });
}

void AnswerStatus(const NetServer& server, ServerPlayer& player) {
    StatusMessage status;
    for (const auto& p : server.players)
        if (p->playing && status.players.size() < kMaxListedPlayers) status.players.push_back(p->name);
    for (uint16_t i = 0; i < WorldShips.Count; ++i) {
        if (status.ships.size() == kMaxListedShips) {
            status.last = false;
            Post(player.outbox, status);
            status = StatusMessage{};
        }
        const Ship& ship = WorldShips.Ships[i];
        SummariseShip(WorldShips.Ships[i]);
        const uint32_t blocks = ship.Summary ? static_cast<uint32_t>(ship.Summary->BlockCount) : 0;
        status.ships.push_back(WireShipStatus{blocks, ship.Name ? ship.Name : ""});
    }
    status.last = true;
    Post(player.outbox, status);
    SendAndLetGo(player);
}

std::string AddressOf(const ENetPeer* peer) {
    char text[64] = "?";
    enet_address_get_host_ip(&peer->address, text, sizeof text);
    return text;
}

// A wrong password is answered only after a delay that grows with the
// address's wrong ones in a row; what the peer sends meanwhile is ignored.
void WrongPassword(NetServer& server, ServerPlayer& player, const std::string& text, double now) {
    const std::string address = AddressOf(player.peer);
    LogInfoText("Wrong password from", address.c_str());
    player.refusal = text;
    player.refuseAt = now + NoteWrongPassword(server.guard, address, now);
}

size_t PlayingCount(const NetServer& server) {
    return static_cast<size_t>(
        std::count_if(server.players.begin(), server.players.end(), [](const auto& p) { return p->playing; }));
}

// The player holding the name whose client comes back with the same
// session: it lost the link before the server noticed.
ServerPlayer* ReturningHolder(const NetServer& server, const ServerPlayer& player, const std::string& name) {
    ServerPlayer* holder = PlayingAs(server, name);
    const bool same = holder != nullptr && player.joiningSession != 0 && holder->mark.session == player.joiningSession;
    return same ? holder : nullptr;
}

// Whether the name is free among the players (or held by this client's own
// session) and a place is left; a refusal says which is not.
bool RoomFor(NetServer& server, ServerPlayer& player, const std::string& name) {
    const bool returning = ReturningHolder(server, player, name) != nullptr;
    if (!returning && PlayingAs(server, name) != nullptr)
        return Refuse(player, RefusalReason::Name, "The name " + name + " is taken"), false;
    if (!returning && PlayingCount(server) >= server.rules.maxPlayers)
        return Refuse(player, RefusalReason::Full, "The server is full"), false;
    return true;
}

void Disconnect(NetServer& server, ENetPeer* peer);

// The name and the room are checked again when a password check ends,
// since another player may have taken either meanwhile. A returning
// session's old place makes room only now, with its passwords right.
void FinishJoin(NetServer& server, ServerPlayer& player, const std::string& name, double now) {
    if (!RoomFor(server, player, name)) return;
    if (ServerPlayer* holder = ReturningHolder(server, player, name)) {
        ENetPeer* old = holder->peer;
        Disconnect(server, old);
        enet_peer_disconnect_now(old, 0);
    }
    player.mark = ResumeSession(server.left, player.joiningSession, name);
    PruneSessionMarks(server.store, now);  // a join adds one at most
    player.name = name;
    SendWorld(server, player);
    player.playing = true;
    LogInfoText("Player joined:", player.name.c_str());
    Broadcast(server, PlayerJoinedMessage{player.id, player.name});
    Broadcast(server, ListOf(server));
}

// The server's password at once (a digest compare), then the name's on the
// password worker: a free name is claimed with the password given, a
// claimed one needs it. A free name given no password plays as a guest and
// stays free, so a game without a password field can join; a server closed
// to strangers has its own password.
void CheckPasswords(NetServer& server, ServerPlayer& player, const HelloMessage& hello, double now) {
    if (!LoginAllowed(server.guard, AddressOf(player.peer), now))
        return Refuse(player, RefusalReason::Name, "Too many wrong passwords from your address: try again later");
    if (!server.password.empty() && !SamePassword(server.password, hello.serverPassword))
        return WrongPassword(server, player, "Wrong server password", now);
    const std::string hash = AccountHash(server.store, hello.name);
    if (hash.empty() && hello.password.empty()) return FinishJoin(server, player, hello.name, now);
    player.claiming = hash.empty();
    player.joiningName = hello.name;
    const PasswordTask task = player.claiming ? PasswordTask::Hash : PasswordTask::Check;
    player.passwordTicket = QueuePasswordJob(server.passwords, task, hello.password, hash);
}

void Greet(NetServer& server, ServerPlayer& player, const HelloMessage& hello, double now) {
    if (hello.purpose == HelloPurpose::Status) return AnswerStatus(server, player);
    if (!NameAllowed(hello.name)) return Refuse(player, RefusalReason::Name, "A player name is needed");
    if (IsBanned(server.rules, hello.name))
        return Refuse(player, RefusalReason::Name, "The name " + hello.name + " is banned here");
    player.joiningSession = hello.session;
    if (RoomFor(server, player, hello.name)) CheckPasswords(server, player, hello, now);
}

void SendSteps(NetServer& server, ServerPlayer& player, uint32_t clientSequence,
               const std::vector<EditStep>& steps) {
    for (const EditStep& step : steps) {
        if (step.cells.empty()) continue;
        ++server.editSequence;
        std::vector<std::vector<uint8_t>> pieces;
        for (const CellRecordsMessage& piece : RecordPieces(step, server.editSequence, player.id, clientSequence)) {
            pieces.push_back(EncodeMessage(piece));
            BroadcastEncoded(server, pieces.back());
        }
        KeepForJoins(server, std::move(pieces));
    }
    // The asker learns its request was answered even when nothing changed.
    const bool changed = std::any_of(steps.begin(), steps.end(), [](const EditStep& s) { return !s.cells.empty(); });
    if (!changed)
        Post(player.outbox, CellRecordsMessage{server.editSequence, player.id, clientSequence, 0, true, {}, {}});
}

bool ClipFits(const ServerPlayer& player) {
    return player.clip.blocks.size() == player.clipBlocks && player.clipBlocks > 0;
}

// Whether the player may build there and now; a refusal is told why. Undo
// and redo take back or repeat the player's own steps wherever they were.
bool EditPermitted(NetServer& server, ServerPlayer& player, const EditRequest& request, double now) {
    const bool ownSteps = request.kind == EditKind::Undo || request.kind == EditKind::Redo;
    if (!ownSteps && !MayBuildOn(server.rules, request.shipIndex, player.name)) {
        Tell(player, "You may not build on this ship: its owner can /allow you");
        return false;
    }
    if (TakeFromBucket(player.editRate, kEditRate, EditCost(request), now)) return true;
    Tell(player, kEditRate.refusal);
    return false;
}

void HandleEdit(NetServer& server, ServerPlayer& player, const EditMessage& message, double now) {
    EditRequest request;
    if (!EditFromWire(message, request)) return NoteMalformed(player, static_cast<uint8_t>(MessageType::Edit));
    // Sent again after a reconnect, and carried out before the link went.
    if (EditCarriedOut(player.mark, message.clientSequence))
        return SendSteps(server, player, message.clientSequence, {});
    NoteEditAnswered(player.mark, message.clientSequence);
    // Into the open batch with the edit's Chunks, so a restart knows it too.
    StoreSessionMark(server.store, player.mark, now);
    std::vector<EditStep> steps;
    const bool pasteReady = request.kind != EditKind::Paste || ClipFits(player);
    if (pasteReady && request.kind == EditKind::Paste) request.clip = player.clip;
    if (pasteReady && EditRequestAllowed(request, player.name) && EditPermitted(server, player, request, now))
        steps = RunPlayerEdit(request, player.history, now);
    // Into the open batch: its commit comes before anything is sent.
    for (const EditStep& step : steps)
        if (step.shipIndex < WorldShips.Count) StoreSteps(server.store, WorldShips.Ships[step.shipIndex], {step}, now);
    // A refused edit is answered too, so the asker's own copy takes it back.
    SendSteps(server, player, message.clientSequence, steps);
}

bool StartClip(ServerPlayer& player, const ClipStartMessage& start) {
    for (int32_t s : start.size)
        if (s < 1 || s > ShipSpan) return false;
    if (start.blockCount > kMaxClipboardBlocks) return false;
    player.clip = Clipboard{{}, {start.size[0], start.size[1], start.size[2]}};
    player.clipBlocks = start.blockCount;
    return true;
}

bool AddClipBlocks(ServerPlayer& player, const ClipBlocksMessage& piece) {
    if (player.clip.blocks.size() + piece.blocks.size() > player.clipBlocks) return false;
    for (const WireClipBlock& b : piece.blocks) {
        const CellState state{b.flags, b.material, b.component};
        if (b.dx >= player.clip.size[0] || b.dy >= player.clip.size[1] || b.dz >= player.clip.size[2]) return false;
        const CellChange probe{0, 0, 0, state, state};
        if ((state.flags & 0x03) == BlockEmpty || !RecordsValid(EditStep{0, {probe}, {}})) return false;
        player.clip.blocks.push_back(ClipBlock{b.dx, b.dy, b.dz, state});
    }
    return true;
}

void TakePose(ServerPlayer& player, const PositionMessage& m, double now) {
    const double dt = now - player.poseAt;
    for (int axis = 0; axis < 3; ++axis) {
        const float moved = m.pos[axis] - player.pose.pos[axis];
        player.pose.velocity[axis] =
            player.posed && dt > 0.001 && m.shipIndex == player.pose.shipIndex ? static_cast<float>(moved / dt) : 0.0f;
        player.pose.pos[axis] = m.pos[axis];
    }
    player.pose.playerId = player.id;
    player.pose.shipIndex = m.shipIndex;
    player.pose.yaw = m.yaw;
    player.pose.pitch = m.pitch;
    player.posed = true;
    player.poseAt = now;
}

std::string CleanChat(const std::string& text) {
    std::string clean;
    for (char c : text) clean += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    return clean;
}

// Who builds on the ship, kept in the world's database as it stands now.
void KeepAccess(NetServer& server, uint16_t ship, double now) {
    const auto it = server.rules.access.find(ship);
    if (it == server.rules.access.end() || ship >= WorldShips.Count) return;
    const char* key = WorldShips.Ships[ship].SaveName;
    StoreAccess(server.store, key ? key : "", it->second, now);
}

void FinishUpload(NetServer& server, ServerPlayer& player) {
    const std::string path = server.transferFolder + "/incoming.sts";
    const bool written = WriteFileBytes(path, player.upload);
    player.upload = {};
    player.uploadBytes = 0;
    const int index = written ? AddUploadedShip(path, player.uploadName) : -1;
    PlatformRemoveFile(path.c_str());
    if (index < 0) return;
    DropJoinCopy(server);  // the joins get the new ship too
    LogInfoText("Ship uploaded by", player.name.c_str());
    server.rules.access[static_cast<uint16_t>(index)] = ShipAccess{player.name, false, {}};
    KeepAccess(server, static_cast<uint16_t>(index), PlatformSeconds());
    OutgoingShip file;
    if (!ShipBytes(server, static_cast<uint16_t>(index), file)) return;
    for (const auto& p : server.players)
        if (p->playing) SendShip(server, *p, static_cast<uint16_t>(index), file);
}

// An upload past the upload rate is answered, and its pieces are let pass
// unread until the player's next upload starts.
bool StartUpload(ServerPlayer& player, const UploadStartMessage& start, double now) {
    if (start.bytes == 0 || start.bytes > kMaxShipFileBytes || !NameAllowed(start.name)) return false;
    player.upload.clear();
    player.uploadDropped = !TakeFromBucket(player.uploadRate, kUploadRate, 1, now);
    if (player.uploadDropped) {
        player.uploadBytes = 0;
        Tell(player, kUploadRate.refusal);
        return true;
    }
    player.uploadBytes = start.bytes;
    player.uploadName = start.name;
    return true;
}

bool AddUploadPiece(NetServer& server, ServerPlayer& player, const UploadPieceMessage& piece) {
    if (player.uploadDropped) return true;
    if (player.uploadBytes == 0 || piece.offset != player.upload.size() ||
        piece.bytes.size() > player.uploadBytes - player.upload.size())
        return false;
    player.upload.insert(player.upload.end(), piece.bytes.begin(), piece.bytes.end());
    if (player.upload.size() == player.uploadBytes) FinishUpload(server, player);
    return true;
}

void RunCommand(NetServer& server, ServerPlayer& player, const ChatCommand& command, double now) {
    std::vector<std::string> playing;
    for (const auto& p : server.players)
        if (p->playing) playing.push_back(p->name);
    const CommandOutcome outcome = RunChatCommand(server.rules, command, player.name, player.pose.shipIndex, playing);
    KeepAccess(server, player.pose.shipIndex, now);
    if (command.kind == ChatCommandKind::Ban && IsBanned(server.rules, command.name))
        StoreBan(server.store, command.name, now);
    Tell(player, outcome.reply);
    for (const auto& p : server.players)
        if (p->playing && !outcome.letGo.empty() && p->name == outcome.letGo)
            Refuse(*p, RefusalReason::Name, "An admin let you go");
}

// A line to say, or a command to the server; past the chat rate either is
// answered, never carried out.
void HandleChat(NetServer& server, ServerPlayer& player, const ChatMessage& chat, double now) {
    if (chat.text.empty()) return;
    if (!TakeFromBucket(player.chatRate, kChatRate, 1, now)) return Tell(player, kChatRate.refusal);
    const ChatCommand command = ParseChatCommand(chat.text);
    if (command.kind != ChatCommandKind::None) return RunCommand(server, player, command, now);
    Broadcast(server, ChatLineMessage{player.id, player.name, CleanChat(chat.text)});
}

// What a playing peer may send; false for what did not fit.
bool HandlePlaying(NetServer& server, ServerPlayer& player, const Message& message, double now) {
    if (const auto* edit = std::get_if<EditMessage>(&message)) {
        HandleEdit(server, player, *edit, now);
        return true;
    }
    if (const auto* start = std::get_if<ClipStartMessage>(&message)) return StartClip(player, *start);
    if (const auto* blocks = std::get_if<ClipBlocksMessage>(&message)) return AddClipBlocks(player, *blocks);
    if (const auto* pose = std::get_if<PositionMessage>(&message)) {
        TakePose(player, *pose, now);
        return true;
    }
    if (const auto* chat = std::get_if<ChatMessage>(&message)) {
        HandleChat(server, player, *chat, now);
        return true;
    }
    if (const auto* upload = std::get_if<UploadStartMessage>(&message)) return StartUpload(player, *upload, now);
    if (const auto* piece = std::get_if<UploadPieceMessage>(&message)) return AddUploadPiece(server, player, *piece);
    return false;
}

// The client's key: the session's keys, and the server's key in answer.
// What is sent after it is sealed.
bool TakeClientKey(NetServer& server, ServerPlayer& player, const HandshakeMessage& hello) {
    if (hello.version != kHandshakeVersion) {
        const std::string text = "Handshake version mismatch: server " + std::to_string(kHandshakeVersion) +
                                 ", client " + std::to_string(hello.version);
        LogInfo(text.c_str());
        Refuse(player, RefusalReason::Version, text);
        return true;
    }
    auto channel = std::make_unique<SecureChannel>();
    if (!StartServerChannel(*channel, server.key, hello.key)) return false;
    HandshakeMessage answer{kServerKeyType};
    std::memcpy(answer.key, server.key.publicKey, kKeyBytes);
    SendPlain(player.peer, EncodeHandshake(answer));
    player.channel = std::move(channel);
    SetPeerChannel(player.peer, player.channel.get());
    return true;
}

// Before the handshake: the client's key, or a plain Hello that asks for
// the status or speaks another version. A plain Hello to play is refused,
// since its password would travel in the clear.
bool HandleNew(NetServer& server, ServerPlayer& player, const uint8_t* data, size_t size, const Message* message,
               double now) {
    HandshakeMessage hello;
    if (!player.channel && DecodeHandshake(data, size, kClientKeyType, hello))
        return TakeClientKey(server, player, hello);
    uint16_t version = 0;
    if (!PeekHelloVersion(data, size, version)) return false;
    if (version != kProtocolVersion) {
        const std::string text = "Protocol version mismatch: server " + std::to_string(kProtocolVersion) + ", client " +
                                 std::to_string(version);
        LogInfo(text.c_str());
        Refuse(player, RefusalReason::Version, text);
        return true;
    }
    if (message == nullptr || !std::holds_alternative<HelloMessage>(*message)) return false;
    const HelloMessage& greeting = std::get<HelloMessage>(*message);
    if (!player.channel && greeting.purpose == HelloPurpose::Play) {
        Refuse(player, RefusalReason::Version, "This server takes only sealed joins");
        return true;
    }
    Greet(server, player, greeting, now);
    return true;
}

// The passwords a Hello carried, in the message and in its opened bytes,
// are wiped once it was handled; the check on the worker has its own copy.
void WipeHello(Message& message, std::vector<uint8_t>& plain) {
    auto* hello = std::get_if<HelloMessage>(&message);
    if (hello == nullptr && (plain.empty() || plain[0] != static_cast<uint8_t>(MessageType::Hello))) return;
    if (hello != nullptr) {
        WipeText(hello->password);
        WipeText(hello->serverPassword);
    }
    sodium_memzero(plain.data(), plain.size());
}

void HoldPacket(ServerPlayer& player, const ENetPacket* packet, uint8_t channel) {
    if (player.held.size() >= kMaxHeldPackets) return NoteMalformed(player, 0);
    player.held.push_back(HeldPacket{channel, std::vector<uint8_t>(packet->data, packet->data + packet->dataLength)});
}

// A peer waiting for its refusal is not heard; one whose password is being
// checked is heard when the check ended.
void Receive(NetServer& server, ENetPeer* peer, const ENetPacket* packet, uint8_t channel, double now) {
    ServerPlayer* player = PlayerOf(peer);
    if (player == nullptr || !player->refusal.empty()) return;
    if (player->passwordTicket != 0) return HoldPacket(*player, packet, channel);
    Message message;
    std::vector<uint8_t> plain;
    const PacketRead read = ReadMessage(peer, packet, channel, message, plain);
    if (read == PacketRead::Unopened) return;
    const bool decoded = read == PacketRead::Decoded;
    const uint8_t type = plain.empty() ? 0 : plain[0];
    bool fits;
    if (!player->playing && player->name.empty())
        fits = HandleNew(server, *player, plain.data(), plain.size(), decoded ? &message : nullptr, now);
    else
        fits = decoded && player->playing && HandlePlaying(server, *player, message, now);
    WipeHello(message, plain);
    if (!fits) NoteMalformed(*player, type);
}

// What a peer sent while its password was checked, heard in order once it
// plays; dropped when the join ended otherwise.
void HearHeld(NetServer& server, ServerPlayer& player, double now) {
    const std::vector<HeldPacket> held = std::move(player.held);
    player.held.clear();
    for (const HeldPacket& h : held) {
        if (!player.playing) return;
        ENetPacket packet{};
        packet.data = const_cast<uint8_t*>(h.bytes.data());
        packet.dataLength = h.bytes.size();
        Receive(server, player.peer, &packet, h.channel, now);
    }
}

void EndPasswordCheck(NetServer& server, ServerPlayer& player, const PasswordResult& result, double now) {
    player.passwordTicket = 0;
    const std::string name = std::move(player.joiningName);
    if (!player.refusal.empty()) return;  // let go while it ran
    if (player.claiming) {
        if (result.done && ClaimAccount(server.store, name, result.hash)) {
            FinishJoin(server, player, name, now);
            return HearHeld(server, player, now);
        }
        return Refuse(player, RefusalReason::Name, "The name " + name + " could not be claimed");
    }
    if (!result.done) return WrongPassword(server, player, "Wrong password for " + name, now);
    NoteRightPassword(server.guard, AddressOf(player.peer));
    FinishJoin(server, player, name, now);
    HearHeld(server, player, now);
}

// A finished check goes on with its join; one whose peer left is dropped.
void TakePasswordChecks(NetServer& server, double now) {
    for (const PasswordResult& result : TakePasswordResults(server.passwords)) {
        const auto it = std::find_if(server.players.begin(), server.players.end(),
                                     [&](const auto& p) { return p->passwordTicket == result.ticket; });
        if (it != server.players.end()) EndPasswordCheck(server, **it, result, now);
    }
}

size_t UnsealedSessionsFrom(const NetServer& server, const std::string& address) {
    return static_cast<size_t>(std::count_if(server.players.begin(), server.players.end(), [&](const auto& p) {
        return !p->channel && !p->playing && AddressOf(p->peer) == address;
    }));
}

void Connect(NetServer& server, ENetPeer* peer, double now) {
    const std::string address = AddressOf(peer);
    if (UnsealedSessionsFrom(server, address) >= kMaxUnsealedSessions) {
        static LogRate refusedRate;
        if (LogRateAllows(refusedRate))
            LogInfoText("Refused a session: too many unfinished handshakes from", address.c_str());
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    auto player = std::make_unique<ServerPlayer>();
    player->peer = peer;
    player->connectedAt = now;
    player->id = server.nextId++;
    if (server.nextId == 0) server.nextId = 1;
    peer->data = player.get();
    enet_peer_timeout(peer, 0, kPeerTimeoutMs, kPeerTimeoutMs);
    // ENet narrows a peer's window of reliable data in flight whenever a
    // round trip takes longer than the one before; a busy server's round
    // trips wobble, the window shrinks towards one packet a round trip, and
    // the queue grows past what every later pass can walk. Without the
    // narrowing the window stays at its full width.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    server.players.push_back(std::move(player));
}

void Disconnect(NetServer& server, ENetPeer* peer) {
    ServerPlayer* player = PlayerOf(peer);
    peer->data = nullptr;
    SetPeerChannel(peer, nullptr);
    auto it =
        std::find_if(server.players.begin(), server.players.end(), [&](const auto& p) { return p.get() == player; });
    if (it == server.players.end()) return;
    const bool played = (*it)->playing;
    const PlayerLeftMessage left{(*it)->id, (*it)->name};
    if (played) KeepSession(server.left, (*it)->mark);
    server.players.erase(it);
    if (!played) return;
    LogInfoText("Player left:", left.name.c_str());
    Broadcast(server, left);
    Broadcast(server, ListOf(server));
}

void CommitWorld(NetServer& server) {
    static LogRate failedRate;
    if (!CommitBatch(server.store) && LogRateAllows(failedRate))
        LogError("The world's database refused a batch: edits answered now may be lost at a crash");
}

void SendDue(NetServer& server, double now) {
    for (const auto& p : server.players) {
        if (p->playing || !p->refusal.empty() || now - p->connectedAt < server.joinSeconds) continue;
        LogInfoText("Let go of a session that did not join in time from", AddressOf(p->peer).c_str());
        p->refusal = "The join took too long";
        p->refuseAt = now;
    }
    for (const auto& p : server.players) {
        if (p->refusal.empty() || now < p->refuseAt) continue;
        Refuse(*p, RefusalReason::Name, p->refusal);
        p->refuseAt = 1e300;  // refused once; the peer goes
    }
    if (now >= server.nextPositions) {
        server.nextPositions = now + kPositionsPeriod;
        PositionsMessage positions{static_cast<uint32_t>(now * 1000.0), {}};
        for (const auto& p : server.players)
            if (p->playing && p->posed && positions.poses.size() < kMaxListedPlayers)
                positions.poses.push_back(p->pose);
        if (!positions.poses.empty()) Broadcast(server, positions, kPositionChannel);
    }
    if (now >= server.nextList) {
        server.nextList = now + kListPeriod;
        Broadcast(server, ListOf(server));
    }
}

}  // namespace

bool StartServer(NetServer& server, const std::string& bindHost, uint16_t port, const std::string& transferFolder) {
    if (!StartNetworking()) return false;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!bindHost.empty() && !ResolveAddress(bindHost, port, address)) return false;
    server.host = enet_host_create(&address, server.rules.maxPlayers + 8, kChannelCount, 0, 0);
    if (server.host == nullptr) return LogError("Unable to listen on the server's port");
    if (!LoadServerKey(Paths.saves, server.key) || !OpenWorldStore(server.store, Paths.saves + "/world.db")) {
        enet_host_destroy(server.host);
        server.host = nullptr;
        return false;
    }
    // Every edit since the ship files' last save (a damaged row has its
    // line), the clients' sessions, and who builds on which ship.
    RestoreWorld(server.store);
    for (const SessionMark& mark : LoadSessionMarks(server.store)) KeepSession(server.left, mark);
    PruneSessionMarks(server.store, PlatformSeconds());
    for (const std::string& name : LoadBans(server.store))
        if (!IsBanned(server.rules, name)) server.rules.banned.push_back(name);
    for (uint16_t i = 0; i < WorldShips.Count; ++i) {
        ShipAccess access;
        const char* key = WorldShips.Ships[i].SaveName;
        if (LoadAccess(server.store, key ? key : "", access)) server.rules.access[i] = access;
    }
    server.transferFolder = transferFolder;
    PlatformMakeDirectory(transferFolder.c_str());
    LogInfoInt("Server listening on UDP port", server.host->address.port);
    return true;
}

void ServiceServer(NetServer& server, uint32_t waitMs, double now) {
    const double since = PlatformSeconds() - server.passStarted;
    if (since >= 0 && since < kPassSpacing) PlatformSleepSeconds(kPassSpacing - since);
    server.passStarted = PlatformSeconds();
    ENetEvent event;
    int result = enet_host_service(server.host, &event, waitMs);
    while (result > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            Connect(server, event.peer, now);
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            Receive(server, event.peer, event.packet, event.channelID, now);
            enet_packet_destroy(event.packet);
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            Disconnect(server, event.peer);
        }
        // Checking for events sends nothing, so no answer leaves before the
        // batch of its edit was committed.
        if (BatchDue(server.store, now)) CommitWorld(server);
        result = enet_host_check_events(server.host, &event);
    }
    TakePasswordChecks(server, now);
    CommitWorld(server);
    SendDue(server, now);
    for (const auto& p : server.players) SendOutbox(p->peer, p->outbox);
    enet_host_flush(server.host);
}

bool SaveServerShips(NetServer& server, double now) {
    bool saved = true;
    for (uint16_t i = 0; i < WorldShips.Count; ++i) {
        const bool shipSaved = SaveListedShip(i);
        const char* key = WorldShips.Ships[i].SaveName;
        if (shipSaved) DropShipChunks(server.store, key ? key : "", now);
        saved = shipSaved && saved;
    }
    CommitWorld(server);
    return saved;
}

void StopServer(NetServer& server) {
    if (server.host == nullptr) return;
    for (const auto& p : server.players) Refuse(*p, RefusalReason::Stopping, "The server is stopping");
    enet_host_flush(server.host);
    ENetEvent event;
    // A short grace for the goodbyes; peers that do not answer are dropped.
    for (int turn = 0; turn < 20 && enet_host_service(server.host, &event, 10) >= 0;) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (server.host->connectedPeers == 0) break;
        ++turn;
    }
    StopPasswordWorker(server.passwords);
    for (const auto& p : server.players) SetPeerChannel(p->peer, nullptr);
    CloseWorldStore(server.store);
    enet_host_destroy(server.host);
    server.host = nullptr;
    server.players.clear();
}
