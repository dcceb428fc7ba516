// The game's link to a server: joining (a 5 s time-out, the outcome as a
// text the HUD shows), every ship of the server received in pieces into
// WorldShips in place of the player's own, the player's edits sent (shown
// at once, replaced by the server's cell records when they come), the
// records of everyone's edits applied, positions out and in, chat, the
// player list, join and leave events, uploading and downloading ships, and
// leaving, which puts the player's own ships back as they were saved.
// While joined nothing is written into saves/ but an explicit download.
//
// A server that goes away (no answer, a lost link, a stop) is tried again
// with growing waits until it is back or the player leaves; meanwhile its
// world stays in sight and the player's edits are held. Back in, the link
// takes the world as the server has it, keeps the player where they were,
// and sends every edit the server had not answered, in order. The name and
// the passwords stay in memory until the player leaves.
//
// One thread drives it with ServiceClientLink; SubmitEdit's sender, the
// queries and SendChat may come from other threads (they take LinkLock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"

enum class LinkState : uint8_t {
    Offline,     // single-player
    Connecting,  // waiting for the server's answer
    Joining,     // receiving the ships
    Joined,
    Reconnecting,  // the server went: waiting to try it again
};

// Another player as the list and the positions give it.
struct RemotePlayer {
    uint16_t id = 0;
    std::string name;
    uint16_t roundTripMs = 0;
    bool posed = false;     // a pose has come
    WirePose pose;          // the last one
    double receivedAt = 0;  // link time when it came, in seconds
};

// Lost: the server went and the link tries again; Notice: a line for the
// player. Both with the line as text. Chat: a line a player said.
enum class LinkEventKind : uint8_t { PlayerJoined, PlayerLeft, Refused, Lost, Notice, Chat };
struct LinkEvent {
    LinkEventKind kind;
    std::string text;  // the player's name, why, or what was said
    std::string name;  // Chat: the speaker
};

// Seconds a join waits for the server's first answer, and milliseconds of
// silence after which a joined link counts as lost.
constexpr double kJoinTimeout = 5.0;
constexpr uint32_t kLinkTimeoutMs = 5000;

// Starts joining "HOST[:PORT]" as name. The player's ships are saved first
// and put back from saves/ on leaving. False (with the reason as the status
// text) for a bad address or name. password claims the name at its first
// join on that server and is needed after; serverPassword opens a server
// closed to strangers. Both travel only inside the sealed session.
bool StartJoin(const std::string& address, const std::string& name, double now, const std::string& password = "",
               const std::string& serverPassword = "");
// A headless client needs the blocks of the server's world, not their
// light: unlit, the server's steps and the predictions taken back are
// applied without lighting (the game keeps it on; it stays over joins).
void SetLinkLighting(bool lit);
// Sends and receives; now is a monotonic time in seconds.
void ServiceClientLink(double now);
// Leaves the server (or stops joining) and puts the player's ships back.
void LeaveServer();

LinkState LinkStateNow();
// "Connecting to HOST:PORT ...", "Joined HOST as NAME", "Lost the server
// HOST:PORT, retrying in N s", or why not.
std::string LinkStatusText();
// The part of the join's ship data that has come, 0 to 1.
float JoinProgress();
uint16_t LinkPlayerId();
// The last server step applied here; a test waits for a sequence with it.
uint32_t LinkAppliedSequence();
// The bytes that came from the server since the join began, ENet's own
// included.
uint64_t LinkBytesReceived();
// True when the server answered every edit this client made.
bool LinkEditsAnswered();
// The edits waiting for the server's answer, sent or held.
size_t LinkPendingEdits();
// How many of this join's requests the server answered.
uint32_t LinkAnsweredEdits();
// The other players and this one, with their round-trip times.
std::vector<RemotePlayer> LinkPlayers();
// Where a player stands at now, moved on from its last pose by its speed
// for at most a few updates, so figures move smoothly between updates.
void RemotePosition(const RemotePlayer& player, double now, float out[3]);
// Takes the events (chat lines among them) that came since the last call,
// in the order they came.
std::vector<LinkEvent> TakeLinkEvents();

// Sends a chat line (cut to the line's bound); false when not joined.
bool SendChat(const std::string& text);
// Offers a ship file (a saved ship or a blueprint) as a new server ship.
bool UploadShipFile(const std::string& path, const std::string& name);
// Saves the joined world's ship at index into saves/ under a free name like
// its own; answers the name, empty on failure.
std::string DownloadShip(uint16_t index);
