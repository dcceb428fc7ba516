// The peers of the networked tests, each in a forked process of its own: a
// server on a port of loopback the system picks, serving the ships of
// server/ in the test's directory, and headless clients (the game's client
// link without a window) driven by commands named after the player's
// actions. Every peer answers "dump" with each of its ships, block by block.
#pragma once

#include <memory>
#include <string>

#include "forked_peer.h"

// Every ship of WorldShips as text, for comparing copies.
std::string DumpWorld();
// A small ship for the server to start with: a 5 x 5 floor of cubes at
// y 5000 and a lamp on it, saved as server/Base.sts.
void WriteBaseShip();

// A server (on port, or one the system picks), its data folder server/;
// its answers: "port", "seq" (steps sent), "ships" (how many),
// "players", "copies" (how often the copy a join gets was made),
// "joinsteps N" (the steps kept after it, at most); "admin NAME" names an admin as the server's settings would,
// "password TEXT" closes it to strangers, "players N" sets the room,
// "joinseconds S" how long a session may take to join, "save" saves every
// ship as the periodic save does.
std::unique_ptr<ForkedPeer> StartServerPeer(uint16_t port = 0);

// A client; its commands: "join PORT NAME [PASSWORD [SERVERPASSWORD]]", "state", "status", "seq",
// "answered" (every edit made was answered), "pending" (how many wait),
// "where" (the player's ship and place in it),
// "place X Y Z AX AY AZ CODE", "remove X Y Z", "use X Y Z",
// "fill X Y Z X Y Z CODE", "clear X Y Z X Y Z", "copy X Y Z X Y Z",
// "paste X Y Z", "undo", "redo", "mirror AXIS X Y Z" (sets or clears the
// plane through that block), "chat TEXT", "chatlines", "players",
// "events", "news" (chat lines and events together, as they came), "move X Y Z" (the player's place in the ship), "poses" (the
// other players' last poses), "upload PATH NAME", "download INDEX" (the name saved), "leave".
std::unique_ptr<ForkedPeer> StartClientPeer();

// The server's port, and a client joined to it as name, with a password of
// its name's (false on failure).
std::string ServerPort(ForkedPeer& server);
bool JoinAs(ForkedPeer& client, const std::string& port, const std::string& name);
