#include "world/ship_summary.h"

#include <mutex>
#include <new>

#include "core/locks.h"
#include "defs/component.h"
#include "defs/material.h"
#include "world/block_access.h"
#include "world/ship.h"

namespace {

// Running sums of one summary walk.
struct SummaryWalk {
    ShipSummary* summary;
    double weighted[3];  // sum of mass x coordinate
    double plain[3];     // sum of coordinate, for ships without mass
    double count;
};

void AddToSummary(SummaryWalk& walk, const TreeIndex& index, const Block& block) {
    ShipSummary& s = *walk.summary;
    uint16_t c[3];
    JoinCoordinate(index, c[0], c[1], c[2]);
    uint16_t* mins[3] = {&s.MinX, &s.MinY, &s.MinZ};
    uint16_t* maxs[3] = {&s.MaxX, &s.MaxY, &s.MaxZ};
    bool first = walk.count == 0;
    double mass = MaterialRow(block.Material).density * ComponentRow(block.Component).fillPercent * 0.01;
    for (int a = 0; a < 3; ++a) {
        if (first || c[a] < *mins[a]) *mins[a] = c[a];
        if (first || c[a] > *maxs[a]) *maxs[a] = c[a];
        walk.weighted[a] += mass * c[a];
        walk.plain[a] += c[a];
    }
    walk.count += 1;
    if (++s.BlockCount > 1000000000) {
        s.BlockCount = 0;
        ++s.BlockBillions;
    }
    s.Mass += mass;
}

// The centre is the mass-weighted mean block coordinate; a ship whose blocks
// all weigh nothing takes the plain mean.
void FinishSummary(SummaryWalk& walk) {
    ShipSummary& s = *walk.summary;
    uint16_t* centres[3] = {&s.CentreX, &s.CentreY, &s.CentreZ};
    uint16_t* sizes[3] = {&s.SizeX, &s.SizeY, &s.SizeZ};
    const uint16_t mins[3] = {s.MinX, s.MinY, s.MinZ};
    const uint16_t maxs[3] = {s.MaxX, s.MaxY, s.MaxZ};
    for (int a = 0; a < 3; ++a) {
        if (maxs[a] > mins[a]) *sizes[a] = static_cast<uint16_t>(maxs[a] + 1 - mins[a]);
        if (walk.count == 0) continue;
        double mean = s.Mass > 0 ? walk.weighted[a] / s.Mass : walk.plain[a] / walk.count;
        *centres[a] = static_cast<uint16_t>(mean + 0.5);
    }
}

}  // namespace

bool SummariseShip(Ship& ship) {
    std::lock_guard<std::mutex> lock(WorldLock);
    return SummariseShipLocked(ship);
}

bool SummariseShipLocked(Ship& ship) {
    TreePath path;
    if (LocateInTree(ship, SplitCoordinate(0, 0, 0), path) == LookupFound) RemoveBlockLocked(ship, 0, 0, 0);
    ShipSummary* summary = new (std::nothrow) ShipSummary();
    if (summary == nullptr) return false;
    summary->SizeX = summary->SizeY = summary->SizeZ = 1;
    SummaryWalk walk{summary, {0, 0, 0}, {0, 0, 0}, 0};
    ForEachBlock(ship, [&](const TreeIndex& index, const Block& block, const GraphicBlock*) {
        AddToSummary(walk, index, block);
    });
    FinishSummary(walk);
    delete ship.Summary;
    ship.Summary = summary;
    return true;
}
