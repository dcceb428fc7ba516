#include "bot_session.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

#include "building/edit_request.h"
#include "core/locks.h"
#include "core/platform.h"
#include "defs/component.h"
#include "net/client_link.h"
#include "net/pending_edits.h"
#include "player/player.h"
#include "world/asteroid.h"
#include "world/block_reads.h"
#include "world/block_tree.h"
#include "world/ship.h"
#include "world/ship_list.h"

namespace {

constexpr double kAnswerSeconds = 30;  // for the answers to every edit
constexpr uint16_t kCubeCode = 2;
// The columns stand in a grid of 32 a row beside the start asteroid, a gap
// between neighbours, from a floor above its rock; the mix box sits
// between the rock and that floor.
constexpr int kSlotsPerRow = 32;
constexpr int kSlotPitch = 3;
constexpr int kColumnFloor = kAsteroidCentre + 16;
constexpr int kMixBoxFloor = kAsteroidCentre + 8;

// The system's monotonic clock, the same for every process of the machine.
double SharedSeconds() { return PlatformSignalSafeSeconds(); }

struct Session {
    const BotPlan* plan = nullptr;
    FILE* log = nullptr;
    std::vector<Cell> sent;  // by the request's sequence less one
    uint32_t logged = 0;     // acknowledgements written
    Cell next{}, watched{};  // the own column's next cell, the next slot's
    std::mt19937 random;
};

Session S;

void Note(const char* what, const Cell& c) {
    if (S.log != nullptr) std::fprintf(S.log, "%s %.6f %d %d %d\n", what, SharedSeconds(), c.x, c.y, c.z);
}

Ship& FirstShip() { return WorldShips.Ships[0]; }

Block CubeTemplate() {
    Block templ{};
    SetBlockState(templ, BlockWhole);
    templ.Material = 1;
    for (uint16_t row = 1; row < ComponentEnd; ++row)
        if (ComponentTable[row].code == kCubeCode) templ.Component = row;
    templ.Temperature = PlacedTemperature;
    return templ;
}

EditRequest Place(const Cell& target) {
    EditRequest request;
    request.kind = EditKind::Place;
    request.target = target;
    request.aimed = Cell{target.x, target.y - 1, target.z};
    request.templ = CubeTemplate();
    request.eye[0] = target.x + 0.5f, request.eye[1] = target.y + 3.5f, request.eye[2] = target.z + 0.5f;
    return request;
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

// The lowest free cell of a slot's column: where its bot goes on after a
// restart, and where a watcher waits for its next block.
Cell ColumnTop(int slot) {
    Cell c{kAsteroidCentre - 48 + kSlotPitch * (slot % kSlotsPerRow), kColumnFloor,
           kAsteroidCentre - 48 + kSlotPitch * (slot / kSlotsPerRow)};
    while (c.y < ShipSpan && BlockExists(FirstShip(), c.x, c.y, c.z)) ++c.y;
    return c;
}

bool StartColumn() {
    if (S.plan->slot >= 0) {
        S.next = ColumnTop(S.plan->slot);
        if (S.plan->slots > 1) S.watched = ColumnTop((S.plan->slot + 1) % S.plan->slots);
        return true;
    }
    if (!TopBlock(FirstShip(), S.next)) return false;
    ++S.next.y;
    return true;
}

// The next edit: up the column, or a place or removal in the box.
EditRequest NextEdit() {
    if (!S.plan->mix) {
        const EditRequest request = Place(S.next);
        ++S.next.y;
        return request;
    }
    std::uniform_int_distribution<int> side(0, kMixBoxSide - 1);
    const Cell c{kAsteroidCentre + side(S.random), kMixBoxFloor + side(S.random), kAsteroidCentre + side(S.random)};
    if (!BlockExists(FirstShip(), c.x, c.y, c.z)) return Place(c);
    EditRequest removal;
    removal.kind = EditKind::Remove;
    removal.target = c;
    return removal;
}

// The player walks a circle of two blocks round its column, once in 4 s.
void Walk(double now) {
    const double turn = now * 2.0 * 3.14159265358979 / 4.0;
    std::lock_guard<std::mutex> hold(MotionLock);
    GamePlayer.shipIndex = 0;
    GamePlayer.shipPos[0] = S.next.x + 0.5f + 2.0f * static_cast<float>(std::cos(turn));
    GamePlayer.shipPos[1] = S.next.y + 1.5f;
    GamePlayer.shipPos[2] = S.next.z + 0.5f + 2.0f * static_cast<float>(std::sin(turn));
}

// What came since the last pass: the answers, and the next slot's blocks.
void NoteArrivals() {
    const uint32_t answered = LinkAnsweredEdits();
    for (; S.logged < answered && S.logged < S.sent.size(); ++S.logged) Note("ack", S.sent[S.logged]);
    while (S.plan->slots > 1 && S.watched.y < ShipSpan &&
           BlockExists(FirstShip(), S.watched.x, S.watched.y, S.watched.z)) {
        Note("seen", S.watched);
        ++S.watched.y;
    }
    if (S.log != nullptr) std::fflush(S.log);
}

bool Pass(double now) {
    Walk(now);
    ServiceClientLink(now);
    NoteArrivals();
    return LinkStateNow() == LinkState::Joined;
}

bool EditsDone(double start, double now) {
    const bool counted = S.plan->edits >= 0 && static_cast<long>(S.sent.size()) >= S.plan->edits;
    return counted || (S.plan->seconds > 0 && now - start >= S.plan->seconds);
}

bool Edit(double now) {
    const EditRequest request = NextEdit();
    if (request.target.y >= ShipSpan) return false;
    SubmitEdit(request, now);
    S.sent.push_back(request.target);
    Note("sent", request.target);
    return true;
}

bool EditAsPlanned() {
    const double start = PlatformSeconds();
    double due = start;
    for (double now = start; !EditsDone(start, now); now = PlatformSeconds()) {
        // The link holds a bounded number of unanswered edits: past it, the answers come first.
        if ((S.plan->rate <= 0 || now >= due) && LinkPendingEdits() < kMaxPendingEdits) {
            if (!Edit(now)) return false;
            due += S.plan->rate > 0 ? 1.0 / S.plan->rate : 0;
        }
        if (!Pass(now)) return false;
        if (S.plan->rate > 0) PlatformSleepSeconds(0.001);
    }
    return true;
}

// Passes until done holds or the time runs out; false when the link ended.
bool PassUntil(const std::function<bool()>& done, double seconds) {
    const double end = PlatformSeconds() + seconds;
    while (PlatformSeconds() < end) {
        if (!Pass(PlatformSeconds())) return false;
        if (done()) return true;
        PlatformSleepSeconds(0.002);
    }
    return done();
}

}  // namespace

bool RunBotPlan(const BotPlan& plan) {
    S = Session{};
    S.plan = &plan;
    S.random.seed(plan.seed);
    if (!plan.logPath.empty()) S.log = std::fopen(plan.logPath.c_str(), "a");
    if (S.log != nullptr) std::fprintf(S.log, "joined %.6f\n", SharedSeconds());
    const bool building = plan.edits != 0 && (plan.edits > 0 || plan.seconds > 0);
    bool ok = !building || (WorldShips.Count > 0 && StartColumn() && EditAsPlanned());
    ok = ok && PassUntil([] { return LinkEditsAnswered(); }, kAnswerSeconds);
    if (ok && plan.linger > 0) {
        PassUntil([] { return false; }, plan.linger);
        ok = LinkStateNow() == LinkState::Joined;
    }
    if (S.log != nullptr) {
        std::fprintf(S.log, "received %.6f %llu\n", SharedSeconds(),
                     static_cast<unsigned long long>(LinkBytesReceived()));
        std::fclose(S.log);
    }
    S.log = nullptr;
    return ok;
}
