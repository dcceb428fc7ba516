#include "net_peers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <sstream>
#include <vector>

#include "building/clipboard.h"
#include "building/edit_request.h"
#include "building/symmetry.h"
#include "core/error_log.h"
#include "core/game_paths.h"
#include "core/locks.h"
#include "core/platform.h"
#include "io/ship_file.h"
#include "net/client_link.h"
#include "net/net_server.h"
#include "net/server_world.h"
#include "player/player.h"
#include "support/block_rows.h"
#include "support/real_content.h"
#include "support/ship_snapshot.h"
#include "world/block_access.h"
#include "world/ship_list.h"

namespace {

uint16_t RowOfCode(int code) {
    for (uint16_t row = 1; row < ComponentEnd; ++row)
        if (ComponentTable[row].code == code) return row;
    return 0;
}

Block BuildBlock(int code) {
    Block block{};
    SetBlockState(block, BlockWhole);
    block.Material = 1;
    block.Component = RowOfCode(code);
    block.Temperature = PlacedTemperature;
    return block;
}

std::string ServerAnswer(NetServer& server, const std::string& command) {
    if (command == "port") return std::to_string(server.host->address.port);
    if (command == "seq") return std::to_string(server.editSequence);
    if (command == "ships") return std::to_string(WorldShips.Count);
    if (command == "copies") return std::to_string(server.joinCopies);
    if (command.rfind("joinsteps ", 0) == 0) return server.maxJoinSteps = std::stoul(command.substr(10)), "ok";
    if (command == "dump") return DumpWorld();
    if (command.rfind("admin ", 0) == 0) return server.rules.admins.push_back(command.substr(6)), "ok";
    if (command.rfind("password ", 0) == 0) return server.password = command.substr(9), "ok";
    if (command.rfind("players ", 0) == 0) return server.rules.maxPlayers = std::stoul(command.substr(8)), "ok";
    if (command.rfind("joinseconds ", 0) == 0) return server.joinSeconds = std::stod(command.substr(12)), "ok";
    if (command == "save") return SaveServerShips(server, PlatformSeconds()) ? "saved" : "not saved";
    if (command == "players") {
        std::string names;
        for (const auto& p : server.players)
            if (p->playing) names += (names.empty() ? "" : ",") + p->name;
        return names;
    }
    return "unknown command";
}

const char* StateName(LinkState state) {
    switch (state) {
        case LinkState::Offline: return "offline";
        case LinkState::Connecting: return "connecting";
        case LinkState::Joining: return "joining";
        case LinkState::Joined: return "joined";
        case LinkState::Reconnecting: return "reconnecting";
    }
    return "?";
}

EditRequest RequestOf(std::istringstream& in, const std::string& verb) {
    EditRequest r;
    r.shipIndex = 0;
    Cell& a = r.target;
    Cell& b = r.aimed;
    int code = 0;
    if (verb == "place") {
        r.kind = EditKind::Place;
        in >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z >> code;
        r.templ = BuildBlock(code);
        r.eye[0] = a.x + 0.5f, r.eye[1] = a.y + 3.5f, r.eye[2] = a.z + 0.5f;
    } else if (verb == "fill") {
        r.kind = EditKind::FillBox;
        in >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z >> code;
        r.templ = BuildBlock(code);
        r.faceStep = Cell{0, 1, 0};
        r.eye[0] = a.x + 0.5f, r.eye[1] = a.y + 5.5f, r.eye[2] = a.z + 0.5f;
    } else if (verb == "clear") {
        r.kind = EditKind::ClearBox;
        in >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
    } else if (verb == "remove" || verb == "use" || verb == "paste") {
        r.kind = verb == "remove" ? EditKind::Remove : verb == "use" ? EditKind::Use : EditKind::Paste;
        in >> a.x >> a.y >> a.z;
        if (r.kind == EditKind::Paste) r.clip = ClipboardNow();
    } else {
        r.kind = verb == "undo" ? EditKind::Undo : EditKind::Redo;
    }
    return r;
}

std::string Listed(const std::vector<RemotePlayer>& players) {
    std::string names;
    for (const RemotePlayer& p : players) names += (names.empty() ? "" : ",") + p.name;
    return names;
}

// The link's news as it came: chat lines in chat, the other events in
// events, and every one of them, in order, in news.
void TakeNews(std::string& chat, std::string& events, std::string& news) {
    for (const LinkEvent& e : TakeLinkEvents()) {
        const std::string line = e.kind == LinkEventKind::Chat ? e.name + ": " + e.text + "\n"
                                                               : std::to_string(static_cast<int>(e.kind)) + " " + e.text + "\n";
        (e.kind == LinkEventKind::Chat ? chat : events) += line;
        news += line;
    }
}

std::string ClientAnswer(const std::string& command, std::string& chat, std::string& events, std::string& news) {
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    if (verb == "join") {
        std::string port, name, password, serverPassword;
        in >> port >> name >> password >> serverPassword;
        return StartJoin("127.0.0.1:" + port, name, PlatformSeconds(), password, serverPassword) ? "ok"
                                                                                                 : LinkStatusText();
    }
    if (verb == "state") return StateName(LinkStateNow());
    if (verb == "status") return LinkStatusText();
    if (verb == "seq") return std::to_string(LinkAppliedSequence());
    if (verb == "answered") return LinkEditsAnswered() ? "yes" : "no";
    if (verb == "pending") return std::to_string(LinkPendingEdits());
    if (verb == "where") {
        std::lock_guard<std::mutex> hold(MotionLock);
        char line[96];
        std::snprintf(line, sizeof line, "%u %.2f %.2f %.2f", GamePlayer.shipIndex, GamePlayer.shipPos[0],
                      GamePlayer.shipPos[1], GamePlayer.shipPos[2]);
        return line;
    }
    if (verb == "dump") return DumpWorld();
    if (verb == "players") return Listed(LinkPlayers());
    if (verb == "leave") return LeaveServer(), "ok";
    if (verb == "chat") return SendChat(command.substr(5)) ? "ok" : "no";
    if (verb == "chatlines" || verb == "events" || verb == "news") {
        TakeNews(chat, events, news);
        return verb == "chatlines" ? chat : verb == "events" ? events : news;
    }
    if (verb == "upload") {
        std::string path, name;
        in >> path >> name;
        return UploadShipFile(path, name) ? "ok" : "no";
    }
    if (verb == "download") {
        int index = 0;
        in >> index;
        return DownloadShip(static_cast<uint16_t>(index));
    }
    if (verb == "move") {
        // What the movement step does in the game: the player's place in the ship.
        std::lock_guard<std::mutex> hold(MotionLock);
        in >> GamePlayer.shipPos[0] >> GamePlayer.shipPos[1] >> GamePlayer.shipPos[2];
        return "ok";
    }
    if (verb == "poses") {
        std::string poses;
        for (const RemotePlayer& p : LinkPlayers()) {
            if (!p.posed) continue;
            char line[128];
            std::snprintf(line, sizeof line, "%s %.1f %.1f %.1f\n", p.name.c_str(), p.pose.pos[0], p.pose.pos[1],
                          p.pose.pos[2]);
            poses += line;
        }
        return poses;
    }
    if (verb == "mirror") {
        int axis;
        uint16_t through[3];
        in >> axis >> through[0] >> through[1] >> through[2];
        ToggleMirrorPlane(axis, through);
        return "ok";
    }
    if (verb == "copy") {
        Cell a, b;
        in >> a.x >> a.y >> a.z >> b.x >> b.y >> b.z;
        SetClipboard(CopyBox(WorldShips.Ships[0], a, b));
        return "ok";
    }
    return std::to_string(SubmitEdit(RequestOf(in, verb), PlatformSeconds()));
}

}  // namespace

std::string DumpWorld() {
    std::string text;
    for (uint16_t i = 0; i < WorldShips.Count; ++i) {
        const Ship& ship = WorldShips.Ships[i];
        text += "ship " + std::to_string(i) + " " + (ship.Name ? ship.Name : "") + "\n";
        text += SnapshotText(SnapshotShip(ship));
    }
    return text;
}

void WriteBaseShip() {
    ASSERT_TRUE(StartShipList());
    Ship& ship = WorldShips.Ships[0];
    for (int x = 5000; x < 5005; ++x)
        for (int z = 5000; z < 5005; ++z) ASSERT_EQ(PlaceBlock(ship, MakeBlock(ComponentRowOf(2)), x, 5000, z), 1);
    ASSERT_EQ(PlaceBlock(ship, MakeBlock(ComponentRowOf(640)), 5002, 5001, 5002), 1);
    ASSERT_TRUE(PlatformMakeDirectory("server"));
    ASSERT_TRUE(SaveShipFile(ship, "server/Base.sts"));
}

std::unique_ptr<ForkedPeer> StartServerPeer(uint16_t port) {
    auto server = std::make_shared<NetServer>();
    auto tick = [server, port] {
        if (server->host == nullptr) {
            Paths.saves = "server";
            Paths.log = "server.txt";
            ErrorLogInit();
            if (!OpenServerWorld() || !StartServer(*server, "127.0.0.1", port, "server/.transfer")) _exit(3);
        }
        ServiceServer(*server, 5, PlatformSeconds());
    };
    return std::make_unique<ForkedPeer>(tick, [server](const std::string& c) { return ServerAnswer(*server, c); });
}

std::unique_ptr<ForkedPeer> StartClientPeer() {
    auto chat = std::make_shared<std::string>();
    auto events = std::make_shared<std::string>();
    auto news = std::make_shared<std::string>();
    return std::make_unique<ForkedPeer>(
        [] { ServiceClientLink(PlatformSeconds()); },
        [chat, events, news](const std::string& c) { return ClientAnswer(c, *chat, *events, *news); });
}

std::string ServerPort(ForkedPeer& server) { return server.Ask("port"); }

bool JoinAs(ForkedPeer& client, const std::string& port, const std::string& name) {
    return client.Ask("join " + port + " " + name + " word-of-" + name) == "ok" && client.AskUntil("state", "joined");
}
