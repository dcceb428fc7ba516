// The server's side of the network: one ENet host, a session for every
// peer, the join (every ship sent in bounded pieces), the players' requests
// carried out in the server's world and the resulting cell records sent to
// every player, positions, chat, the player list and the status answer.
// One thread drives it; a join's password hashing runs on a worker (password_worker.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "building/clipboard.h"
#include "building/edit_history.h"
#include "net/edit_sessions.h"
#include "net/login_guard.h"
#include "net/net_peer.h"
#include "net/password_worker.h"
#include "net/protocol.h"
#include "net/rate_limit.h"
#include "net/secure_channel.h"
#include "net/server_rules.h"
#include "net/ship_transfer.h"
#include "net/world_store.h"

// Malformed messages a peer may send before it is disconnected.
constexpr int kMaxMalformedMessages = 3;
// Sessions of one address whose key exchange has not sealed them yet: one
// more is let go at once, so that one address cannot fill the server's
// slots with half-open sessions. (A sealed session waiting for its Hello
// to be handled is not counted: a burst of joins queues many of those
// while the server sends each joiner the world.) Any session that is not
// playing kJoinSeconds after it connected is let go.
constexpr size_t kMaxUnsealedSessions = 8;
constexpr double kJoinSeconds = 20;
// Packets a peer may send while its join's password is checked; they are
// heard once it joined, as if the check had taken no time.
constexpr size_t kMaxHeldPackets = 64;

// The steps kept after the join copy, at most; past either bound the copy
// is made again at the next join.
constexpr size_t kMaxJoinSteps = 4096;
constexpr size_t kMaxJoinStepBytes = 4u << 20;

struct HeldPacket {
    uint8_t channel = 0;
    std::vector<uint8_t> bytes;  // as they arrived, sealed
};

struct ServerPlayer {
    ENetPeer* peer = nullptr;
    uint16_t id = 0;
    std::string name;
    bool playing = false;     // greeted, sent the world, and sent every step since
    int malformed = 0;        // messages that did not decode or did not fit
    EditHistory history;      // this player's own steps
    Clipboard clip{};         // for the next paste, as far as it arrived
    uint32_t clipBlocks = 0;  // the blocks the clipboard's start announced
    bool posed = false;
    WirePose pose;
    double poseAt = 0;
    std::vector<uint8_t> upload;  // a ship file arriving
    uint32_t uploadBytes = 0;
    std::string uploadName;
    RateBucket editRate, chatRate, uploadRate;
    bool uploadDropped = false;              // the upload arriving was past the rate
    std::unique_ptr<SecureChannel> channel;  // after the handshake: every message sealed
    std::string refusal;                     // a wrong password's answer, sent at refuseAt
    double refuseAt = 0;
    SessionMark mark;  // the client's session and the edits of it carried out
    double connectedAt = 0;
    uint64_t passwordTicket = 0;   // the password check on the worker; 0: none
    bool claiming = false;         // that check hashes a free name's password
    std::string joiningName;       // the name asked for, while it runs
    uint64_t joiningSession = 0;   // the session it comes with
    std::vector<HeldPacket> held;  // what arrived meanwhile
    Outbox outbox;                 // what this pass sends it
};

struct NetServer {
    ENetHost* host = nullptr;
    std::vector<std::unique_ptr<ServerPlayer>> players;
    uint16_t nextId = 1;
    uint32_t editSequence = 0;  // steps sent since the start
    double nextPositions = 0, nextList = 0;
    double passStarted = -1;  // when the last service pass began
    std::string transferFolder;  // where ship files are put together and read back
    ServerRules rules;
    KxKeyPair key;         // the long-term key of its data folder
    WorldStore store;      // its database there: the accounts
    LoginGuard guard;      // wrong passwords by address
    std::string password;  // closes the server to strangers; empty: open
    LeftSessions left;     // of players whose link went, for their reconnect
    PasswordWorker passwords;
    double joinSeconds = kJoinSeconds;  // a session not playing this long after it connected is let go
    // Every ship as a join got it, and the pieces of every step broadcast
    // since, as sent: a joiner gets both, so the copy is made again (saving
    // and reading back every ship, long for a big world) only when a ship
    // came or the steps pass their bounds. After a restart every player
    // joins at once; while others build, joins keep coming.
    std::vector<OutgoingShip> joinShips;
    bool joinShipsWhole = false;  // every ship could be read
    std::vector<std::vector<uint8_t>> joinSteps;
    size_t joinStepCount = 0, joinStepBytes = 0;
    size_t maxJoinSteps = kMaxJoinSteps;
    uint32_t joinCopies = 0;  // how often the copy was made
};

// Listens on the port of bindHost (empty: every address), with room for
// the rules' players, with the key and
// the database of the data folder (Paths.saves), made at the first start.
// False with an error line when it cannot.
bool StartServer(NetServer& server, const std::string& bindHost, uint16_t port, const std::string& transferFolder);
// Handles what arrived, waiting up to waitMs for the first event, and sends
// what is due at now (seconds).
void ServiceServer(NetServer& server, uint32_t waitMs, double now);
// Saves every ship of the world into its file and drops the stored Chunks
// of each ship saved, which its file now holds; false when a ship could
// not be saved (its Chunks stay). Between two services, so that no edit
// falls between a save and its drop.
bool SaveServerShips(NetServer& server, double now);
// Tells every peer the server stops, lets the messages go and closes.
void StopServer(NetServer& server);
