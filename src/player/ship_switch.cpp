#include "player/ship_switch.h"

#include <cmath>
#include <mutex>

#include "core/error_log.h"
#include "core/helpers.h"
#include "core/locks.h"
#include "player/player.h"
#include "world/ship.h"
#include "world/ship_list.h"
#include "world/ship_summary.h"

namespace {

// A ship becomes current only within this many blocks of its box.

struct Candidate {
    int index;
    uint16_t distance[3];  // to the ship's box per axis
    float position[3];     // the player relative to the ship
};

// Subtracts as 64-bit integers before converting, so large solar coordinates keep their precision.
// A difference of 25000 becomes 2.5 blocks.
void RelativePosition(const Ship& ship, float out[3]) {
    for (int a = 0; a < 3; ++a)
        out[a] = static_cast<float>(static_cast<double>(GamePlayer.solarPos[a] - ship.SolarLoc[a]) * 0.0001);
}

// Whole blocks between a coordinate and the box on one axis; 0 strictly
// inside. Far distances stay large instead of wrapping to small ones.
uint16_t AxisDistance(float p, uint16_t lo, uint16_t hi) {
    if (p > lo && p < hi) return 0;
    // The cast drops the fraction, so less than one block outside also counts as 0: with lo at 10,
    // 9.4 gives 0 and 8.5 gives 1.
    double d = std::fmin(std::fabs(p - static_cast<double>(lo)), std::fabs(p - static_cast<double>(hi)));
    return d >= 65535.0 ? 65535 : static_cast<uint16_t>(d);
}

float CentreDistance(const Candidate& c, const ShipSummary& s) {
    const int centre[3] = {s.CentreX, s.CentreY, s.CentreZ};
    float sum = 0;
    for (int a = 0; a < 3; ++a) {
        float d = std::trunc(c.position[a] - static_cast<float>(centre[a]));
        sum += d * d;
    }
    return ApproxSqrt(sum);
}

Candidate Measure(int index) {
    const Ship& ship = WorldShips.Ships[index];
    Candidate c{index, {0, 0, 0}, {0, 0, 0}};
    RelativePosition(ship, c.position);
    const ShipSummary& s = *ship.Summary;
    c.distance[0] = AxisDistance(c.position[0], s.MinX, s.MaxX);
    c.distance[1] = AxisDistance(c.position[1], s.MinY, s.MaxY);
    c.distance[2] = AxisDistance(c.position[2], s.MinZ, s.MaxZ);
    return c;
}

bool Inside(const uint16_t d[3]) { return d[0] == 0 && d[1] == 0 && d[2] == 0; }

// Picks the ship of the player under MotionLock, which guards the player's
// position, the ships' positions and the current-ship index.
void PickShip() {
    std::lock_guard<std::mutex> lock(MotionLock);
    int current = GamePlayer.shipIndex;
    // Starting at ShipReach with strict comparisons means a ship must measure 29 or less on each
    // axis to be taken. If none does, the current index stays.
    Candidate best{current, {ShipReach, ShipReach, ShipReach}, {0, 0, 0}};
    for (int i = 0; i < WorldShips.Count; ++i) {
        if (WorldShips.Ships[i].Summary == nullptr) continue;
        Candidate c = Measure(i);
        // A ship must be nearer on all three axes: (4, 4, 4) beats (5, 5, 5), but (0, 0, 5) does
        // not. Ties keep the earlier choice.
        if (best.distance[0] > c.distance[0] && best.distance[1] > c.distance[1] && best.distance[2] > c.distance[2]) {
            best = c;
        } else if (Inside(best.distance) && Inside(c.distance) && best.index != i) {
            LogError("Inside two ships!");
            const Ship& bestShip = WorldShips.Ships[best.index];
            // With the player in both boxes the axis distances are all 0, so the nearer box centre
            // decides.
            if (CentreDistance(best, *bestShip.Summary) > CentreDistance(c, *WorldShips.Ships[i].Summary)) best = c;
        }
    }
    if (best.index == current) return;
    LogInfo("Switching Ships");
    GamePlayer.shipIndex = static_cast<uint16_t>(best.index);
    // shipPos is relative to the current ship, so it must change under the same lock as the index;
    // otherwise the old offset would be read against the new ship's blocks.
    RelativePosition(WorldShips.Ships[best.index], GamePlayer.shipPos);
}

}  // namespace

void SwitchShips() {
    for (int i = 0; i < WorldShips.Count; ++i) {
        if (WorldShips.Ships[i].Summary == nullptr) SummariseShipLocked(WorldShips.Ships[i]);
    }
    PickShip();
}

void BringShipInReach(Ship& ship, const int64_t viewerSolar[3]) {
    const ShipSummary* box = ship.Summary;
    // Without a summary or any blocks there is no box to measure, and the ship stays where it is.
    if (box == nullptr || box->BlockCount == 0) return;
    const int low[3] = {box->MinX, box->MinY, box->MinZ};
    const int high[3] = {box->MaxX, box->MaxY, box->MaxZ};
    bool inReach = true;
    for (int axis = 0; axis < 3; ++axis) {
        const int64_t at = (viewerSolar[axis] - ship.SolarLoc[axis]) / SolarPerBlock;
        inReach = inReach && at >= low[axis] - ShipReach && at <= high[axis] + ShipReach;
    }
    if (inReach) return;
    // The viewer's wanted place in ship coordinates: the middle of the box in x and y, and 6
    // blocks beyond its far z face. A MaxZ of 5010 gives 5017.
    const double eye[3] = {box->CentreX + 0.5, box->CentreY + 0.5, high[2] + 1.0 + 6.0};
    for (int axis = 0; axis < 3; ++axis) {
        ship.SolarLoc[axis] = viewerSolar[axis] - static_cast<int64_t>(eye[axis] * SolarPerBlock);
    }
}
