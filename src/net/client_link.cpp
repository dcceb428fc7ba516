#include "net/client_link.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "building/edit_request.h"
#include "building/use_block.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/locks.h"
#include "io/ship_file.h"
#include "net/edit_records.h"
#include "net/handshake.h"
#include "net/known_servers.h"
#include "net/net_peer.h"
#include "net/pending_edits.h"
#include "net/reconnect.h"
#include "net/ship_transfer.h"
#include "net/world_install.h"
#include "player/player.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPositionPeriod = 0.05;  // 20 a second
constexpr size_t kMaxEventsKept = 100;
constexpr size_t kMaxArrivingRecords = kMaxEditRecords;

struct Link {
    LinkState state = LinkState::Offline;
    std::string host, name, status;
    uint16_t port = 0;
    ENetHost* enet = nullptr;
    ENetPeer* peer = nullptr;
    double deadline = 0, nextPosition = 0, now = 0;
    bool answered = false;  // the server said something
    int malformed = 0;
    uint16_t playerId = 0;
    uint32_t expected = 0, received = 0;
    std::map<uint16_t, IncomingFile> files;
    std::map<uint16_t, std::string> fileNames;
    std::map<uint16_t, Ship> arrived;  // the join's ships, loaded
    uint32_t applied = 0;
    uint32_t nextSequence = 1;
    uint32_t lastAnswered = 0;         // the newest of this client's requests the server answered
    PendingEdits pending;              // not answered yet: sent, or held while the link is down
    uint64_t session = 0;              // drawn for the join the player started, kept over reconnects
    bool joinedOnce = false;           // the world came once: a failure plans another try
    ReconnectPlan retry;
    std::vector<EditStep> predicting;  // steps of the request being applied here
    std::vector<EditStep> shown;       // predictions on screen, oldest first
    std::vector<Message> outgoing;
    EditStep arriving;
    bool arrivingOpen = false;
    uint32_t arrivingSequence = 0;
    std::vector<RemotePlayer> players;
    std::deque<LinkEvent> events;
    std::vector<std::string> ownSaves;  // the player's ships, put back on leaving
    std::string transferFolder;
    std::string password, serverPassword;    // for the reconnects; wiped on leaving
    KxKeyPair mine;                          // for this join only
    std::unique_ptr<SecureChannel> channel;  // after the server's key came
    bool lit = true;                         // steps applied with their light
};

std::mutex LinkLock;
Link L;

void Queue(Message message) { L.outgoing.push_back(std::move(message)); }

void NotePrediction(const EditStep& step, bool undo) {
    std::lock_guard<std::mutex> hold(LinkLock);
    L.predicting.push_back(ForwardStep(step, undo));
}

void QueueEdit(const EditRequest& request, uint32_t sequence) {
    if (request.kind == EditKind::Paste) {
        Queue(ClipStartOf(request.clip));
        for (ClipBlocksMessage& piece : ClipPiecesOf(request.clip)) Queue(std::move(piece));
    }
    Queue(EditToWire(request, sequence));
}

void AddEvent(LinkEventKind kind, const std::string& text, const std::string& name = {});

// An edit past the bound of the held ones is taken back here at once, so
// the player sees what the server will not get.
void TakeBackPrediction() {
    for (size_t i = L.predicting.size(); i-- > 0;) {
        const EditStep& step = L.predicting[i];
        if (step.shipIndex < WorldShips.Count) ApplyEditStep(WorldShips.Ships[step.shipIndex], step, true, L.lit);
    }
    L.predicting.clear();
    AddEvent(LinkEventKind::Notice, "Edit taken back: " + std::to_string(kMaxPendingEdits) +
                                        " edits or a big paste wait for the server already");
}

// Every edit is held until the server answers it; while the link is down
// it waits for the reconnect.
void SendEditRequest(const EditRequest& request) {
    std::lock_guard<std::mutex> hold(LinkLock);
    if (L.state == LinkState::Offline) return;
    if (!HoldEdit(L.pending, L.nextSequence, request)) return TakeBackPrediction();
    const uint32_t sequence = L.nextSequence++;
    if (L.state == LinkState::Joined) QueueEdit(request, sequence);
    for (EditStep& step : L.predicting) L.shown.push_back(std::move(step));
    L.predicting.clear();
}

std::string Where() { return L.host + ":" + std::to_string(L.port); }

void FreeArrived() {
    for (auto& [index, ship] : L.arrived) FreeShip(ship);
    L.arrived.clear();
    L.files.clear();
    L.fileNames.clear();
}

void ForgetPasswords() {
    sodium_memzero(L.password.data(), L.password.size());
    sodium_memzero(L.serverPassword.data(), L.serverPassword.size());
    L.password.clear();
    L.serverPassword.clear();
}

void CloseEnet() {
    SetPeerChannel(L.peer, nullptr);
    L.channel.reset();
    if (L.peer != nullptr) enet_peer_disconnect_now(L.peer, 0);
    if (L.enet != nullptr) enet_host_destroy(L.enet);
    L.peer = nullptr;
    L.enet = nullptr;
}

// Back to single-player: the player's ships as saved before the join.
void EndLink(std::string status) {
    // Leaving with edits the server never answered: the player hears so.
    const size_t unanswered = L.pending.edits.size();
    if (unanswered > 0 && !status.empty())
        status += "; the server never answered " + std::to_string(unanswered) + " of your edits";
    const bool joined = L.joinedOnce;
    CloseEnet();
    ForgetPasswords();
    FreeArrived();
    SetEditSender(nullptr);
    SetEditStepListener(nullptr);
    L.state = LinkState::Offline;
    L.status = status;
    L.players.clear();
    L.shown.clear();
    L.predicting.clear();
    L.outgoing.clear();
    ClearPending(L.pending);
    L.joinedOnce = false;
    L.retry = ReconnectPlan{};
    std::error_code error;
    if (!L.transferFolder.empty()) fs::remove(L.transferFolder, error);
    L.transferFolder.clear();
    if (joined) RestoreOwnShips(L.ownSaves);
    if (!status.empty()) LogInfo(status.c_str());
}

double JitterUnit() {
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

// The server went, or a try to reach it again failed: the world it sent
// stays in sight, the player's edits stay held, and the next try is planned.
void PlanReconnect() {
    if (L.state == LinkState::Joined) {
        AddEvent(LinkEventKind::Lost, "Lost the server " + Where() + ", trying to get back in");
        LogInfoText("Lost the server", Where().c_str());
    }
    CloseEnet();
    FreeArrived();
    L.state = LinkState::Reconnecting;
    L.players.clear();
    L.outgoing.clear();
    L.arrivingOpen = false;
    PlanRetry(L.retry, L.now, JitterUnit());
}

// Opens the connection to the server of the link; false with the status
// set.
bool OpenConnection(double now) {
    ENetAddress target{};
    if (!ResolveAddress(L.host, L.port, target)) return L.status = "Unknown server " + L.host, false;
    L.enet = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    L.peer = L.enet != nullptr ? enet_host_connect(L.enet, &target, kChannelCount, 0) : nullptr;
    if (L.peer == nullptr) return L.status = "Unable to open a network connection", false;
    enet_peer_timeout(L.peer, 0, kLinkTimeoutMs, kLinkTimeoutMs);
    L.state = LinkState::Connecting;
    L.status = "Connecting to " + Where() + " ...";
    L.deadline = now + kJoinTimeout;
    L.answered = false;
    L.malformed = 0;
    L.expected = L.received = 0;
    return true;
}

void TryAgain(double now) {
    if (OpenConnection(now)) {
        L.status = "Trying " + Where() + " again ...";
        return;
    }
    CloseEnet();
    L.state = LinkState::Reconnecting;
    PlanRetry(L.retry, now, JitterUnit());
}

void RollBackShown() {
    for (size_t i = L.shown.size(); i-- > 0;) {
        const EditStep& step = L.shown[i];
        if (step.shipIndex < WorldShips.Count) ApplyEditStep(WorldShips.Ships[step.shipIndex], step, true, L.lit);
    }
    L.shown.clear();
}

// The ship a step applies to: a ship of the join still waiting for the
// rest, or one of WorldShips.
Ship* TargetOf(uint16_t index) {
    if (L.state == LinkState::Joining) {
        auto arrived = L.arrived.find(index);
        return arrived != L.arrived.end() ? &arrived->second : nullptr;
    }
    return index < WorldShips.Count ? &WorldShips.Ships[index] : nullptr;
}

bool TakeRecords(const CellRecordsMessage& m) {
    if (L.state != LinkState::Joined && L.state != LinkState::Joining) return false;
    if (!L.arrivingOpen) {
        L.arriving = EditStep{m.shipIndex, {}, {}};
        L.arrivingSequence = m.sequence;
        L.arrivingOpen = true;
    }
    if (m.sequence != L.arrivingSequence || m.shipIndex != L.arriving.shipIndex ||
        L.arriving.cells.size() + L.arriving.seen.size() + m.cells.size() + m.seen.size() > kMaxArrivingRecords) {
        L.arrivingOpen = false;
        return false;
    }
    AddRecordPiece(L.arriving, m);
    if (!m.last) return true;
    L.arrivingOpen = false;
    Ship* ship = TargetOf(m.shipIndex);
    if (ship == nullptr || !RecordsValid(L.arriving)) return false;
    // While a world comes in, the predictions on screen belong to the one it replaces.
    if (L.state == LinkState::Joined) RollBackShown();
    ApplyEditStep(*ship, L.arriving, false, L.lit);
    if (L.state == LinkState::Joined) L.applied = m.sequence;
    if (m.originPlayer == L.playerId && m.originSequence != 0) {
        L.lastAnswered = m.originSequence;
        DropAnswered(L.pending, m.originSequence);
    }
    L.arriving = EditStep{};
    return true;
}

bool TakeShipStart(const ShipStartMessage& m) {
    if (L.state == LinkState::Connecting || m.bytes > kMaxShipFileBytes) return false;
    L.files[m.shipIndex] = IncomingFile{m.bytes, {}};
    L.fileNames[m.shipIndex] = m.name;
    return true;
}

bool LoadArrived(uint16_t index, Ship& ship) {
    InitShip(ship);
    if (!CreateRoot(ship)) return false;
    const std::string path = L.transferFolder + "/ship-" + std::to_string(index) + ".sts";
    if (LoadShipBytes(L.files[index].bytes, path, ship)) return true;
    FreeShip(ship);
    return false;
}

bool TakeShipPiece(const ShipPieceMessage& m) {
    auto file = L.files.find(m.shipIndex);
    if (file == L.files.end() || !AddFilePiece(file->second, m.offset, m.bytes)) return false;
    L.received += static_cast<uint32_t>(m.bytes.size());
    if (!file->second.Complete()) return true;
    Ship ship{};
    const bool loaded = LoadArrived(m.shipIndex, ship);
    L.files.erase(file);
    if (!loaded) return LogWarning("A ship from the server could not be read");
    if (L.state == LinkState::Joining) {
        L.arrived[m.shipIndex] = ship;
        return true;
    }
    if (!InstallShip(m.shipIndex, ship)) FreeShip(ship);
    return true;
}

// Back in: the server's world in place of the one in sight (its
// predictions with it), and every edit it did not answer sent again.
void Resync(std::vector<Ship>& ships) {
    L.shown.clear();
    L.predicting.clear();
    ReinstallWorld(ships);
    for (const PendingEdit& edit : L.pending.edits) QueueEdit(edit.request, edit.sequence);
    L.status = "Back on " + L.host + " as " + L.name;
    if (!L.pending.edits.empty()) L.status += ", sending " + std::to_string(L.pending.edits.size()) + " edits again";
}

bool TakeJoinComplete(const JoinCompleteMessage& m) {
    if (L.state != LinkState::Joining) return false;
    std::vector<Ship> ships;
    for (auto& [index, ship] : L.arrived) {
        if (index != ships.size()) break;
        ships.push_back(ship);
    }
    if (ships.empty() || ships.size() != L.arrived.size()) {
        EndLink("The server's ships did not all arrive");
        return true;
    }
    L.arrived.clear();
    L.applied = m.editSequence;
    L.state = LinkState::Joined;
    if (L.joinedOnce) {
        Resync(ships);
    } else {
        InstallWorld(ships);
        L.status = "Joined " + L.host + " as " + L.name;
    }
    L.joinedOnce = true;
    L.retry = ReconnectPlan{};
    SetEditStepListener(NotePrediction);
    SetEditSender(SendEditRequest);
    LogInfo(L.status.c_str());
    return true;
}

void TakePlayerList(const PlayerListMessage& m) {
    std::vector<RemotePlayer> players;
    for (const WirePlayer& p : m.players) {
        RemotePlayer entry;
        auto known =
            std::find_if(L.players.begin(), L.players.end(), [&](const auto& r) { return r.id == p.playerId; });
        if (known != L.players.end()) entry = *known;
        entry.id = p.playerId;
        entry.name = p.name;
        entry.roundTripMs = p.roundTripMs;
        players.push_back(entry);
    }
    L.players = std::move(players);
}

void TakePositions(const PositionsMessage& m) {
    for (const WirePose& pose : m.poses) {
        auto p = std::find_if(L.players.begin(), L.players.end(), [&](const auto& r) { return r.id == pose.playerId; });
        if (p == L.players.end() || pose.playerId == L.playerId) continue;
        p->pose = pose;
        p->posed = true;
        p->receivedAt = L.now;
    }
}

// A game that takes none for a while keeps the newest.
void AddEvent(LinkEventKind kind, const std::string& text, const std::string& name) {
    L.events.push_back(LinkEvent{kind, text, name});
    if (L.events.size() > kMaxEventsKept) L.events.pop_front();
}

bool TakeRefusal(const RefusalMessage& m) {
    // A server that stops, or is full for now, is tried again later.
    const bool passing = m.reason == RefusalReason::Stopping || m.reason == RefusalReason::Full;
    if (passing && L.joinedOnce) return PlanReconnect(), true;
    AddEvent(LinkEventKind::Refused, m.text);
    EndLink("Refused by " + Where() + ": " + m.text);
    return true;
}

bool TakeWelcome(const WelcomeMessage& m) {
    if (L.state != LinkState::Connecting) return false;
    L.playerId = m.playerId;
    L.expected = m.totalBytes;
    L.state = LinkState::Joining;
    L.status = "Receiving ships from " + Where();
    return true;
}

bool TakeMessage(const Message& message) {
    L.answered = true;
    if (auto* m = std::get_if<RefusalMessage>(&message)) return TakeRefusal(*m);
    if (auto* m = std::get_if<WelcomeMessage>(&message)) return TakeWelcome(*m);
    if (auto* m = std::get_if<ShipStartMessage>(&message)) return TakeShipStart(*m);
    if (auto* m = std::get_if<ShipPieceMessage>(&message)) return TakeShipPiece(*m);
    if (auto* m = std::get_if<JoinCompleteMessage>(&message)) return TakeJoinComplete(*m);
    if (auto* m = std::get_if<CellRecordsMessage>(&message)) return TakeRecords(*m);
    // Poses go unreliably and may overtake a long join: the next ones come
    // once it is done.
    if (std::holds_alternative<PositionsMessage>(message) && L.state == LinkState::Joining) return true;
    if (L.state != LinkState::Joined) return false;
    if (auto* m = std::get_if<PositionsMessage>(&message)) TakePositions(*m);
    else if (auto* m = std::get_if<PlayerListMessage>(&message)) TakePlayerList(*m);
    else if (auto* m = std::get_if<ChatLineMessage>(&message)) AddEvent(LinkEventKind::Chat, m->text, m->name);
    else if (auto* m = std::get_if<PlayerJoinedMessage>(&message)) AddEvent(LinkEventKind::PlayerJoined, m->name);
    else if (auto* m = std::get_if<PlayerLeftMessage>(&message)) AddEvent(LinkEventKind::PlayerLeft, m->name);
    else return false;
    return true;
}

// The known servers sit beside the options, in the player's settings folder.
std::string KnownServersPath() {
    const size_t slash = Paths.options.rfind('/');
    return (slash == std::string::npos ? std::string(".") : Paths.options.substr(0, slash)) + "/known_servers";
}

bool RefuseServerKey(const std::string& text) {
    AddEvent(LinkEventKind::Refused, text);
    EndLink(text);
    return true;
}

// The server's answer to the client's key: its own key, checked against the
// one it showed at the last join, then the session is sealed and the Hello
// sent inside it. False when the packet is no such answer.
bool TakeServerKey(const ENetPacket* packet) {
    HandshakeMessage answer;
    if (!DecodeHandshake(packet->data, packet->dataLength, kServerKeyType, answer)) return false;
    L.answered = true;
    if (answer.version != kHandshakeVersion)
        return RefuseServerKey("Handshake version mismatch: server " + std::to_string(answer.version) + ", client " +
                               std::to_string(kHandshakeVersion));
    const std::string known = KnownServersPath();
    if (CheckServerKey(known, Where(), answer.key) == KnownKey::Changed)
        return RefuseServerKey("Refused " + Where() + ": its key is not the one it showed before, so someone may " +
                               "stand in between. If its owner made a new key, remove its line from " + known);
    auto channel = std::make_unique<SecureChannel>();
    if (!StartClientChannel(*channel, L.mine, answer.key))
        return RefuseServerKey("Refused " + Where() + ": unusable key");
    L.channel = std::move(channel);
    SetPeerChannel(L.peer, L.channel.get());
    SendMessage(L.peer,
                HelloMessage{kProtocolVersion, HelloPurpose::Play, L.name, L.password, L.serverPassword, L.session});
    return true;
}

void NoteMalformed(uint8_t type) {
    LogInfoText("Dropped a malformed message from the server:", MessageTypeName(type));
    if (++L.malformed >= 3) EndLink("Left " + Where() + ": it sent malformed messages");
}

// Before the session is sealed only the server's key or a refusal counts.
// A packet's messages are taken in order until one ends the link: what
// follows it belonged to the link that went.
void Receive(const ENetEvent& event) {
    if (!L.channel && TakeServerKey(event.packet)) return;
    std::vector<Message> messages;
    std::vector<uint8_t> plain;
    const PacketRead read = ReadPacket(L.peer, event.packet, event.channelID, messages, plain);
    if (read == PacketRead::Unopened) return;
    if (read == PacketRead::Malformed) return NoteMalformed(plain.empty() ? 0 : plain[0]);
    const ENetPeer* peer = L.peer;
    for (const Message& message : messages) {
        if (L.peer != peer) return;
        const bool inTime = L.channel || std::holds_alternative<RefusalMessage>(message);
        if (!inTime || !TakeMessage(message)) NoteMalformed(static_cast<uint8_t>(TypeOf(message)));
    }
}

void SendPosition() {
    Player copy;
    {
        std::lock_guard<std::mutex> hold(MotionLock);
        copy = GamePlayer;
    }
    PositionMessage m{copy.shipIndex, {copy.shipPos[0], copy.shipPos[1], copy.shipPos[2]}, copy.yaw, copy.pitch};
    SendMessage(L.peer, m, kPositionChannel);
}

void Flush() {
    if (L.state == LinkState::Joined && L.now >= L.nextPosition) {
        L.nextPosition = L.now + kPositionPeriod;
        SendPosition();
    }
    for (const Message& m : L.outgoing) SendMessage(L.peer, m);
    L.outgoing.clear();
    if (L.enet != nullptr) enet_host_flush(L.enet);
}

void HandleEvent(const ENetEvent& event) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
        HandshakeMessage hello{kClientKeyType};
        if (!MakeKeyPair(L.mine)) return EndLink("Unable to start the encryption");
        std::memcpy(hello.key, L.mine.publicKey, kKeyBytes);
        SendPlain(L.peer, EncodeHandshake(hello));
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        Receive(event);
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        L.peer = nullptr;
        if (L.joinedOnce) return PlanReconnect();
        EndLink("No answer from " + Where());
    }
}

// A folder of this process's own for the ship files of a join.
bool MakeTransferFolder() {
    if (!L.transferFolder.empty()) return true;
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return false;
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path folder = base / ("quarnel-join-" + std::to_string(random()));
        if (fs::create_directory(folder, error)) {
            L.transferFolder = folder.string();
            return true;
        }
    }
    return false;
}

}  // namespace

bool StartJoin(const std::string& address, const std::string& name, double now, const std::string& password,
               const std::string& serverPassword) {
    std::lock_guard<std::mutex> hold(LinkLock);
    if (L.state != LinkState::Offline) EndLink("");
    std::string host;
    uint16_t port;
    if (!SplitAddress(address, host, port)) return L.status = "Not a server address: " + address, false;
    if (name.empty()) return L.status = "A player name is needed to join", false;
    if (password.size() > kMaxPasswordBytes || serverPassword.size() > kMaxPasswordBytes)
        return L.status = "A password may have at most 128 bytes", false;
    if (!StartNetworking() || !StartSodium()) return L.status = "Unable to start networking", false;
    L.host = host;
    L.port = port;
    if (!OpenConnection(now)) return EndLink(L.status), false;
    if (!MakeTransferFolder()) return EndLink("No folder for the server's ships"), false;
    L.name = name.substr(0, kMaxNameBytes);
    L.password = password;
    L.serverPassword = serverPassword;
    randombytes_buf(&L.session, sizeof L.session);
    L.session |= 1;  // never 0, which means none
    L.nextSequence = 1;
    L.lastAnswered = 0;
    L.applied = 0;
    L.playerId = 0;
    L.ownSaves = SaveOwnShips();
    LogInfo(L.status.c_str());
    return true;
}

void SetLinkLighting(bool lit) {
    std::lock_guard<std::mutex> hold(LinkLock);
    L.lit = lit;
}

void ServiceClientLink(double now) {
    std::lock_guard<std::mutex> hold(LinkLock);
    L.now = now;
    if (L.state == LinkState::Offline) return;
    if (L.state == LinkState::Reconnecting) {
        if (now >= L.retry.nextAt) TryAgain(now);
        return;
    }
    if (!L.answered && now > L.deadline) {
        if (L.joinedOnce) return PlanReconnect();
        return EndLink("No answer from " + Where() + " within 5 s");
    }
    ENetEvent event;
    while (L.enet != nullptr && enet_host_service(L.enet, &event, 0) > 0) {
        HandleEvent(event);
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    if (L.state != LinkState::Offline) Flush();
}

void LeaveServer() {
    std::lock_guard<std::mutex> hold(LinkLock);
    if (L.state == LinkState::Offline) return;
    if (L.peer != nullptr) {
        enet_peer_disconnect(L.peer, 0);
        enet_host_flush(L.enet);
    }
    EndLink("Left " + Where());
}

LinkState LinkStateNow() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.state;
}

std::string LinkStatusText() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.state == LinkState::Reconnecting ? RetryText(Where(), L.retry, L.now) : L.status;
}

float JoinProgress() {
    std::lock_guard<std::mutex> hold(LinkLock);
    if (L.state == LinkState::Joined) return 1.0f;
    return L.expected == 0 ? 0.0f : std::min(1.0f, static_cast<float>(L.received) / static_cast<float>(L.expected));
}

uint16_t LinkPlayerId() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.playerId;
}

uint32_t LinkAppliedSequence() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.applied;
}

uint64_t LinkBytesReceived() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.enet != nullptr ? L.enet->totalReceivedData : 0;
}

uint32_t LinkAnsweredEdits() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.lastAnswered;
}

bool LinkEditsAnswered() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.pending.edits.empty();
}

size_t LinkPendingEdits() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.pending.edits.size();
}

std::vector<RemotePlayer> LinkPlayers() {
    std::lock_guard<std::mutex> hold(LinkLock);
    return L.players;
}

void RemotePosition(const RemotePlayer& player, double now, float out[3]) {
    // Moved on by its speed for at most three updates: a lost update shows
    // as a short glide, a player who stopped sending as standing still.
    const double ahead = std::clamp(now - player.receivedAt, 0.0, 3 * kPositionPeriod);
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = player.pose.pos[axis] + static_cast<float>(player.pose.velocity[axis] * ahead);
}

std::vector<LinkEvent> TakeLinkEvents() {
    std::lock_guard<std::mutex> hold(LinkLock);
    std::vector<LinkEvent> events(L.events.begin(), L.events.end());
    L.events.clear();
    return events;
}

bool SendChat(const std::string& text) {
    std::lock_guard<std::mutex> hold(LinkLock);
    if (L.state != LinkState::Joined || text.empty()) return false;
    Queue(ChatMessage{text.substr(0, kMaxChatBytes)});
    return true;
}

bool UploadShipFile(const std::string& path, const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || bytes.empty()) return LogWarning("Unable to read the ship file to upload");
    std::lock_guard<std::mutex> hold(LinkLock);
    if (L.state != LinkState::Joined) return false;
    Queue(UploadStartMessage{static_cast<uint32_t>(bytes.size()), name.substr(0, kMaxShipNameBytes)});
    for (ShipPieceMessage& piece : ShipPieces(0, bytes))
        Queue(UploadPieceMessage{piece.offset, std::move(piece.bytes)});
    return true;
}

std::string DownloadShip(uint16_t index) {
    if (LinkStateNow() != LinkState::Joined) return {};
    return SaveDownloadedShip(index);
}
