/*
 * Compares the light's present state with one remembered record and, when the two differ enough,
 * marks cells around both the old and the new place. The record is replaced only on such a mark or
 * on a change of ship, so small steps add up until they reach a block. The first call, and the
 * first on another ship, records without marking.
 */
#include "voxel/flashlight.h"

#include <cmath>
#include <cstdlib>

#include "defs/options.h"
#include "player/player.h"
#include "world/graphic_block.h"
#include "world/ship.h"

namespace {

struct LitPlace {
    bool lit = false;
    bool known = false;
    float at[3] = {0, 0, 0};
    const Ship* ship = nullptr;
};

LitPlace last;

// Every cell within the light's reach around a point (by the axes' sum,
// as the light measures it).
void MarkAround(Ship& ship, const float at[3]) {
    const int cx = static_cast<int>(std::floor(at[0]));
    const int cy = static_cast<int>(std::floor(at[1]));
    const int cz = static_cast<int>(std::floor(at[2]));
    const int reach = kFlashlightReach + 1;
    for (int dx = -reach; dx <= reach; ++dx) {
        // The loops cover an octahedron: with a reach of 17, dx = 10 leaves 7 for dy, and dy = -3
        // then leaves dz from -4 to 4.
        const int restX = reach - std::abs(dx);
        for (int dy = -restX; dy <= restX; ++dy) {
            const int restY = restX - std::abs(dy);
            for (int dz = -restY; dz <= restY; ++dz) {
                const int x = cx + dx;
                const int y = cy + dy;
                const int z = cz + dz;
                if (x < 0 || y < 0 || z < 0 || x > 9999 || y > 9999 || z > 9999) continue;
                MarkForRebuild(ship, x, y, z);
            }
        }
    }
}

bool MovedABlock(const float a[3], const float b[3]) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) >= 1.0f;
}

}  // namespace

void FollowFlashlight(Ship& ship, const Player& viewer) {
    const bool lit = GameOptions.flashlight != 0;
    const bool sameShip = last.known && last.ship == &ship;
    const bool switched = sameShip && lit != last.lit;
    // Carrying a dark lamp changes no baked light, so movement counts only while lit.
    const bool moved = sameShip && lit && MovedABlock(last.at, viewer.shipPos);
    if (switched || moved) {
        MarkAround(ship, last.at);
        MarkAround(ship, viewer.shipPos);
    }
    if (!sameShip || switched || moved) {
        last = {lit, true, {viewer.shipPos[0], viewer.shipPos[1], viewer.shipPos[2]}, &ship};
    }
}

void ResetFlashlightFollower() { last = LitPlace{}; }
