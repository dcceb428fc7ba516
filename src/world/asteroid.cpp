#include "world/asteroid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/options.h"
#include "world/block_access.h"
#include "world/graphic_block.h"
#include "world/ray.h"
#include "world/ship.h"
#include "world/ship_summary.h"
#include "world/star_light.h"
#include "world/visibility.h"

Relaxed<uint8_t> GeneratedWorld{0};

namespace {

// The component code of the block at the centre of a size-1 asteroid.
constexpr uint16_t kCoreCode = 10;
constexpr uint16_t kRockCode = 215;
// Places the ship's block (5000, 5000, 5000) at the centre's solar position.
constexpr int64_t kCentreSolar = kAsteroidCentre * SolarPerBlock;
constexpr double kTwoPi = 6.283185307179586;

double Draw(dsfmt_t& random) { return dsfmt_genrand_open_open(&random); }

int Trunc(double value) { return static_cast<int>(value); }

// Face neighbour order per axis order: each axis + before -, axes as drawn.
constexpr int kAxisOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

Block RockTemplate() {
    Block templ{};
    SetBlockState(templ, BlockWhole);
    SetBlockTempUnstable(templ, false);
    templ.Temperature = PlacedTemperature;
    return templ;
}

// The cell a ray from the centre to target stops in: its first occupied
// cell, the target, or where its budget ran out.
void CastToFirstBlock(const Ship& ship, const uint16_t target[3], int cell[3]) {
    const uint16_t centre[3] = {kAsteroidCentre, kAsteroidCentre, kAsteroidCentre};
    if (std::equal(target, target + 3, centre)) {
        // A ray to its own start has no direction; it would stop there.
        std::fill(cell, cell + 3, kAsteroidCentre);
        return;
    }
    Ray ray = CellRay(centre, target);
    while (StepCell(ray, ship) == RayEmpty) {}
    for (int a = 0; a < 3; ++a) cell[a] = Trunc(ray.Pos[a]);
}

// Step 6: blobs of random depth where rays towards random points of the
// sphere of radius R first meet the asteroid.
void GrowOutcrops(dsfmt_t& random, Block& templ, const AsteroidContent& content, Ship& ship, float R, float m) {
    for (int k = 3; k <= 10; ++k) {
        const int n = Trunc(10 * Draw(random) + 1);
        for (int i = 0; i < n; ++i) {
            const int r = Trunc(Draw(random) * (R / k) + m);
            const double phi = Draw(random);
            const double t = 2 * Draw(random) - 1;
            const double s = std::sqrt(1 - t * t);
            const uint16_t target[3] = {
                static_cast<uint16_t>(Trunc(R * s * std::cos(kTwoPi * phi) + kAsteroidCentre)),
                static_cast<uint16_t>(Trunc(R * s * std::sin(kTwoPi * phi) + kAsteroidCentre)),
                static_cast<uint16_t>(Trunc(R * t + kAsteroidCentre)),
            };
            int cell[3];
            CastToFirstBlock(ship, target, cell);
            if (r >= 1) GrowBlob(random, templ, content, ship, r, cell[0], cell[1], cell[2]);
        }
    }
}

void PlaceCore(Ship& ship, const AsteroidContent& content) {
    Block core = RockTemplate();
    SetBlockFacing(core, FacingMinusY);
    SetBlockRotation(core, 1);
    core.Material = kAsteroidMaterial;
    core.Component = content.Core;
    PlaceBlock(ship, core, kAsteroidCentre, kAsteroidCentre, kAsteroidCentre);
}

// As after loading a ship: coordinates, the star's light, visibility,
// summary.
void FinishShip(Ship& ship) {
    SetCoordinates(ship);
    ShineStar(ship);
    ForEachBlock(ship, [&ship](const TreeIndex& index, const Block&, const GraphicBlock*) {
        uint16_t x, y, z;
        JoinCoordinate(index, x, y, z);
        UpdateVisibility(ship, x, y, z);
    });
    SummariseShip(ship);
}

}  // namespace

bool FindAsteroidContent(AsteroidContent& content) {
    if (MaterialEnd <= kAsteroidMaterial || MaterialTable.size() <= kAsteroidMaterial) {
        const std::string file = DataPath("config/text/materials");
        return LogError(("Asteroid needs material row 5, which " + file + " does not have (it holds " +
                         std::to_string(MaterialEnd > 0 ? MaterialEnd - 1 : 0) + " rows)")
                            .c_str());
    }
    const uint16_t rock = RockComponentRow;
    if (ComponentRow(rock).code != kRockCode || rock + kAsteroidRockRows > ComponentEnd) {
        return LogError("Asteroid needs the component of code 215 and four rows after it");
    }
    for (uint16_t row = 0; row < ComponentEnd; ++row) {
        if (ComponentRow(row).code != kCoreCode) continue;
        content = AsteroidContent{rock, row};
        return true;
    }
    return LogError("Asteroid needs a component of code 10");
}

void GrowBlob(dsfmt_t& random, Block& templ, const AsteroidContent& content, Ship& ship, int depth, int x, int y,
              int z) {
    templ.Material = kAsteroidMaterial;
    templ.Component = static_cast<uint16_t>(content.Rock + Trunc(kAsteroidRockRows * Draw(random)));
    SetBlockFacing(templ, static_cast<uint8_t>(Trunc(6 * Draw(random) + 1)));
    SetBlockRotation(templ, static_cast<uint8_t>(Trunc(4 * Draw(random))));
    PlaceBlockAt(ship, templ, x, y, z);
    const int order = Trunc(6 * Draw(random));
    if (depth <= 1) return;
    for (const int axis : kAxisOrders[order]) {
        for (const int side : {1, -1}) {
            int cell[3] = {x, y, z};
            cell[axis] += side;
            // The tree's edge bounds the blob; no lookup outside it.
            if (!ValidCoordinate(cell[0], cell[1], cell[2])) continue;
            if (BlockExists(ship, cell[0], cell[1], cell[2])) continue;
            GrowBlob(random, templ, content, ship, depth - 1, cell[0], cell[1], cell[2]);
        }
    }
}

bool GenerateAsteroid(uint16_t a, const int64_t centre[3], Ship& ship, uint32_t seed) {
    AsteroidContent content{};
    if (!FindAsteroidContent(content)) return false;
    GeneratedWorld = 1;
    const float R = 2.0f * a;
    alignas(16) dsfmt_t random;
    dsfmt_init_gen_rand(&random, seed);
    const float m = std::max(0.1f * R, 1.0f);
    for (int axis = 0; axis < 3; ++axis) ship.SolarLoc[axis] = centre[axis] - kCentreSolar;
    Block templ = RockTemplate();
    if (a >= 1) GrowBlob(random, templ, content, ship, a, kAsteroidCentre, kAsteroidCentre, kAsteroidCentre);
    GrowOutcrops(random, templ, content, ship, R, m);
    if (a == 1) PlaceCore(ship, content);
    FinishShip(ship);
    return true;
}
