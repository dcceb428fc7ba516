// quarnel-tool bot HOST[:PORT] NAME [--password-file F] [--server-password-file F]
// [--edits N] [--say TEXT] [--rate R] [--seconds S] [--slot K --slots N] [--mix SEED]
// [--log FILE] [--linger S] [--digest] [--check FILE] [--join-tries N]: a headless player for load
// runs and scripts. It joins (claiming NAME with the password in F on its first
// use), says TEXT, builds as bot_session.h tells (by default N cubes one after
// another in a free column on the topmost block of the ship it starts at), and
// prints "acknowledged K" with the number of its edits the server answered. A
// refusal prints the server's message. --digest prints its copy's digest after,
// --check how many cells of a list hold no block (exit 1 when any).
// --join-tries tries a join that heard no answer again, up to N times in all.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bot_checks.h"
#include "bot_session.h"
#include "command.h"
#include "core/error_log.h"
#include "core/platform.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "net/client_link.h"
#include "net/passwords.h"
#include "world/ship_list.h"

namespace {

constexpr double kJoinSeconds = 60;  // a big world takes a while to arrive
constexpr long kMaxBotEdits = 100000;
constexpr double kMaxBotSeconds = 3600;
constexpr int kMaxJoinTries = 10;

struct BotOptions {
    std::string address, name, say;
    std::string password, serverPassword;
    std::string checkPath;
    bool digest = false;
    int joinTries = 1;
    BotPlan plan;
};

bool Usage() {
    std::fprintf(stderr,
                 "usage: quarnel-tool bot HOST[:PORT] NAME [--password-file F] [--server-password-file F] "
                 "[--edits N] [--say TEXT] [--rate R] [--seconds S] [--slot K --slots N] [--mix SEED] "
                 "[--log FILE] [--linger S] [--digest] [--check FILE] [--join-tries N]\n");
    return false;
}

bool ReadNumber(const std::string& text, double low, double high, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && out >= low && out <= high;
}

// A whole number within bounds, into out.
template <typename T>
bool ReadWhole(const std::string& text, double high, T& out) {
    double value = 0;
    if (!ReadNumber(text, 0, high, value) || value != static_cast<double>(static_cast<long>(value))) return false;
    out = static_cast<T>(value);
    return true;
}

// One option with its value; false for an unknown one or a bad value.
bool ReadOption(const std::string& key, const std::string& value, BotOptions& out) {
    BotPlan& plan = out.plan;
    if (key == "--password-file") return ReadPasswordFile(value, out.password);
    if (key == "--server-password-file") return ReadPasswordFile(value, out.serverPassword);
    if (key == "--say") return out.say = value, true;
    if (key == "--log") return plan.logPath = value, true;
    if (key == "--check") return out.checkPath = value, true;
    if (key == "--edits") return ReadWhole(value, kMaxBotEdits, plan.edits);
    if (key == "--rate") return ReadNumber(value, 0.01, 1000, plan.rate);
    if (key == "--seconds") return ReadNumber(value, 0.01, kMaxBotSeconds, plan.seconds);
    if (key == "--linger") return ReadNumber(value, 0, kMaxBotSeconds, plan.linger);
    if (key == "--slot") return ReadWhole(value, kMaxBotSlots - 1, plan.slot);
    if (key == "--slots") return ReadWhole(value, kMaxBotSlots, plan.slots);
    if (key == "--mix") return plan.mix = true, ReadWhole(value, UINT32_MAX, plan.seed);
    if (key == "--join-tries") return ReadWhole(value, kMaxJoinTries, out.joinTries) && out.joinTries > 0;
    return false;
}

bool ReadBotOptions(const std::vector<std::string>& args, BotOptions& out) {
    if (args.size() < 2) return Usage();
    out.address = args[0];
    out.name = args[1];
    for (size_t i = 2; i < args.size(); i += 2) {
        if (args[i] == "--digest") {
            out.digest = true;
            --i;
            continue;
        }
        if (i + 1 >= args.size() || !ReadOption(args[i], args[i + 1], out)) return Usage();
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

// What the bot tells of its copy after building; false when a listed
// cell holds no block or the list cannot be read.
bool Report(const BotOptions& options) {
    if (options.digest) std::fprintf(Answers, "%s\n", WorldDigestLine().c_str());
    if (options.checkPath.empty()) return true;
    const CellCheck check = CheckCells(options.checkPath);
    if (!check.read) std::fprintf(stderr, "Unable to read the cells to check in %s\n", options.checkPath.c_str());
    else
        std::fprintf(Answers, "missing %llu of %llu\n", static_cast<unsigned long long>(check.missing),
                     static_cast<unsigned long long>(check.listed));
    return check.read && check.missing == 0;
}

// A join that heard nothing back (a lossy link can lose each packet of it
// a few times over) is tried again as asked; a refusal is final.
bool Join(const BotOptions& options) {
    for (int tries = 1;; ++tries) {
        if (StartJoin(options.address, options.name, PlatformSeconds(), options.password, options.serverPassword) &&
            ServiceUntil([] { return LinkStateNow() == LinkState::Joined; }, kJoinSeconds))
            return true;
        const std::vector<LinkEvent> events = TakeLinkEvents();
        const bool refused = std::any_of(events.begin(), events.end(),
                                         [](const LinkEvent& e) { return e.kind == LinkEventKind::Refused; });
        if (refused || tries >= options.joinTries) return false;
        std::fprintf(stderr, "%s; trying again\n", LinkStatusText().c_str());
    }
}

bool RunBot(const BotOptions& options) {
    // Nothing draws the bot's copy: it keeps the blocks and skips their light.
    SetLinkLighting(false);
    if (!Join(options)) return Failed();
    if (!options.say.empty()) SendChat(options.say);
    const bool built = RunBotPlan(options.plan);
    std::fprintf(Answers, "acknowledged %u\n", LinkAnsweredEdits());
    const bool reported = built && Report(options);
    std::fflush(Answers);
    if (!built) Failed();
    LeaveServer();
    return built && reported;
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
