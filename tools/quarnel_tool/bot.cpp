// quarnel-tool bot HOST[:PORT] NAME [--password-file F] [--server-password-file F]
// [--edits N] [--say TEXT]: a headless player for load runs and scripts. It
// joins (claiming NAME with the password in F on its first use), places N
// cubes one after another in a free column on the topmost block of the
// ship it starts at, says TEXT, and prints "acknowledged K" with the number
// of its edits the server answered. A refusal prints the server's message.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "building/edit_request.h"
#include "command.h"
#include "core/error_log.h"
#include "core/platform.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "net/client_link.h"
#include "net/pending_edits.h"
#include "net/passwords.h"
#include "world/block_tree.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

constexpr double kJoinSeconds = 60;    // a big world takes a while to arrive
constexpr double kAnswerSeconds = 30;  // for the answers to every edit
constexpr long kMaxBotEdits = 100000;
constexpr uint16_t kCubeCode = 2;

struct BotOptions {
    std::string address, name, say;
    std::string password, serverPassword;
    long edits = 0;
};

bool Usage() {
    std::fprintf(stderr,
                 "usage: quarnel-tool bot HOST[:PORT] NAME [--password-file F] [--server-password-file F] "
                 "[--edits N] [--say TEXT]\n");
    return false;
}

bool ReadBotOptions(const std::vector<std::string>& args, BotOptions& out) {
    if (args.size() < 2) return Usage();
    out.address = args[0];
    out.name = args[1];
    for (size_t i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return Usage();
        const std::string& key = args[i];
        const std::string& value = args[i + 1];
        if (key == "--password-file" && ReadPasswordFile(value, out.password)) continue;
        if (key == "--server-password-file" && ReadPasswordFile(value, out.serverPassword)) continue;
        if (key == "--say") {
            out.say = value;
            continue;
        }
        char* end = nullptr;
        out.edits = key == "--edits" ? std::strtol(value.c_str(), &end, 10) : -1;
        if (end == nullptr || *end != '\0' || out.edits < 0 || out.edits > kMaxBotEdits) return Usage();
    }
    return true;
}

// Services the link until done holds; false when the link ends first or
// the time runs out.
bool ServiceUntil(const std::function<bool()>& done, double seconds) {
    const double end = PlatformSeconds() + seconds;
    while (PlatformSeconds() < end) {
        ServiceClientLink(PlatformSeconds());
        if (done()) return true;
        if (LinkStateNow() == LinkState::Offline) return false;
        PlatformSleepSeconds(0.005);
    }
    return false;
}

// The topmost block of the ship: the column above it is free.
bool TopBlock(const Ship& ship, Cell& out) {
    bool found = false;
    ForEachBlock(ship, [&](const TreeIndex& index, const Block&, const GraphicBlock*) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        if (!found || y > out.y) out = Cell{x, y, z};
        found = true;
    });
    return found;
}

EditRequest PlaceAbove(const Cell& below) {
    EditRequest request;
    request.kind = EditKind::Place;
    request.target = Cell{below.x, below.y + 1, below.z};
    request.aimed = below;
    SetBlockState(request.templ, BlockWhole);
    request.templ.Material = 1;
    for (uint16_t row = 1; row < ComponentEnd; ++row)
        if (ComponentTable[row].code == kCubeCode) request.templ.Component = row;
    request.templ.Temperature = PlacedTemperature;
    request.eye[0] = below.x + 0.5f, request.eye[1] = below.y + 4.5f, request.eye[2] = below.z + 0.5f;
    return request;
}

// Places the edits one after another up the free column; false when the
// link ended or the column would leave the ship's span.
bool PlaceColumn(long edits) {
    Cell at{};
    if (WorldShips.Count == 0 || !TopBlock(WorldShips.Ships[0], at)) return edits == 0;
    if (at.y + edits >= ShipSpan) return false;
    for (long i = 0; i < edits; ++i, ++at.y) {
        // The link holds a bounded number of unanswered edits: past it, the answers come first.
        if (!ServiceUntil([] { return LinkPendingEdits() < kMaxPendingEdits; }, kAnswerSeconds)) return false;
        SubmitEdit(PlaceAbove(at), PlatformSeconds());
        ServiceClientLink(PlatformSeconds());
        if (LinkStateNow() != LinkState::Joined) return false;
    }
    return true;
}

// The bot's answers; its log lines (which the game writes to standard
// output) go nowhere, so that standard output holds the answers alone.
FILE* Answers = stdout;

void QuietLog() {
#ifdef _WIN32
    const char* nowhere = "NUL";
#else
    const char* nowhere = "/dev/null";
#endif
    const int copy = dup(fileno(stdout));
    FILE* answers = copy >= 0 ? fdopen(copy, "w") : nullptr;
    if (answers == nullptr || std::freopen(nowhere, "w", stdout) == nullptr) return;
    Answers = answers;
}

bool Failed() {
    std::fprintf(stderr, "%s\n", LinkStatusText().c_str());
    return false;
}

bool RunBot(const BotOptions& options) {
    if (!StartJoin(options.address, options.name, PlatformSeconds(), options.password, options.serverPassword) ||
        !ServiceUntil([] { return LinkStateNow() == LinkState::Joined; }, kJoinSeconds))
        return Failed();
    if (!PlaceColumn(options.edits)) return Failed();
    if (!options.say.empty()) SendChat(options.say);
    const bool answered = ServiceUntil([] { return LinkEditsAnswered(); }, kAnswerSeconds);
    std::fprintf(Answers, "acknowledged %u\n", LinkAnsweredEdits());
    std::fflush(Answers);
    LeaveServer();
    return answered ? true : Failed();
}

int BotCommand(const std::vector<std::string>& args) {
    ErrorLogToFile(false);
    QuietLog();
    BotOptions options;
    if (!ReadBotOptions(args, options)) return 1;
    SetOptionDefaults();
    if (LoadMaterialTable() == 0 || LoadComponentTable() == 0 || !StartShipList()) {
        std::fprintf(stderr, "Unable to read the game's definitions\n");
        return 1;
    }
    return RunBot(options) ? 0 : 1;
}

}  // namespace

QUARNEL_TOOL_COMMAND(bot, "bot", "HOST[:PORT] NAME [...]  a headless player that joins, builds and chats", BotCommand);
