#include "ui/debug_commands.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "core/error_log.h"
#include "core/free_voxels.h"
#include "core/locks.h"
#include "defs/material.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "player/player.h"
#include "ui/input_state.h"
#include "voxel/block_cache.h"
#include "world/block_access.h"
#include "world/block_dump.h"
#include "world/graphic_block.h"
#include "world/light_batch.h"
#include "world/lighting.h"
#include "world/ray.h"
#include "world/ship_list.h"

namespace {

constexpr double kRebuildCooldown = 5.0;

Player PlayerCopy() {
    std::lock_guard<std::mutex> hold(MotionLock);
    // The returned copy is made before the guard lets go, so its fields belong to one moment.
    return GamePlayer;
}

Ship* CurrentShip(const Player& player) {
    return player.shipIndex < WorldShips.Count ? &WorldShips.Ships[player.shipIndex] : nullptr;
}

// The debris formula was made for a generator whose largest value is 32767;
// larger ones would throw voxels thousands of blocks away.
float Random15() { return static_cast<float>(std::rand() % 32768); }

// A component that is exactly 0 counts as 0.5 in the direction and its sum.
float Nonzero(float value) { return value == 0 ? 0.5f : value; }

FreeVoxel Debris(const uint16_t cell[3], const MaterialDef& material) {
    // Integer division gives 2047 + 1 = 2048, times 8 is 16384, so an offset runs from 0 to just
    // under 2 (32767 / 16384).
    constexpr float kOffsetScale = 1.0f / ((32767 / 16 + 1) * 8);
    const float ox = Random15() * kOffsetScale;
    const float oy = Random15() * kOffsetScale;
    const float oz = Random15() * kOffsetScale;
    // The speed shares add up to a fixed 0.65: offsets 1, 0.5 and 0.5 have the sum 2 and give
    // 0.325, 0.1625 and 0.1625. Nonzero keeps the sum above 0 for the divisions.
    const float sum = std::fabs(Nonzero(ox)) + std::fabs(Nonzero(oy)) + std::fabs(Nonzero(oz));
    // Runs from 40 to about 255, so a colour value of 200 becomes 31 at the darkest and stays near
    // 200 at the brightest.
    const float brightness = Random15() * 0.0065614795f + 40;
    FreeVoxel voxel{};
    voxel.x = cell[0] + ox;
    voxel.y = cell[1] + oy;
    voxel.z = cell[2] + oz;
    voxel.vx = 0.65f * Nonzero(ox) / sum;
    voxel.vy = 0.65f * Nonzero(oy) / sum;
    voxel.vz = 0.65f * Nonzero(oz) / sum;
    voxel.red = static_cast<uint8_t>(material.red * brightness / 255);
    voxel.green = static_cast<uint8_t>(material.green * brightness / 255);
    voxel.blue = static_cast<uint8_t>(material.blue * brightness / 255);
    voxel.life = GameOptions.explosionFade;
    return voxel;
}

void AddMarker(const float pos[3], uint8_t red, uint8_t green) {
    FreeVoxel voxel{};
    voxel.x = pos[0];
    voxel.y = pos[1];
    voxel.z = pos[2];
    voxel.red = red;
    voxel.green = green;
    voxel.life = 120;
    AppendFreeVoxel(voxel);
}

}  // namespace

void TestExplosion() {
    const Player player = PlayerCopy();
    Ship* ship = CurrentShip(player);
    if (ship == nullptr) return;
    const uint16_t* cell = player.hitCell;
    // The block is read into a copy first, because its material is still needed after the removal.
    Block aimed{};
    if (GetBlock(*ship, cell[0], cell[1], cell[2], aimed) != LookupFound) return;
    RemoveBlock(*ship, cell[0], cell[1], cell[2]);
    const MaterialDef& material = MaterialRow(aimed.Material);
    const int count = static_cast<int>(300 * GameOptions.explosionScale);
    std::lock_guard<std::mutex> hold(WorldLock);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (int i = 0; i < count; ++i) AppendFreeVoxel(Debris(cell, material));
}

void TestRay() {
    const Player player = PlayerCopy();
    const Ship* ship = CurrentShip(player);
    if (ship == nullptr) return;
    // Yaw 0 and pitch 0 give (0, 0, -1), so the ray then ends 16 units along negative z.
    const float view[3] = {-player.cosPitch * player.sinYaw, player.sinPitch, -player.cosPitch * player.cosYaw};
    const float end[3] = {player.shipPos[0] + 16 * view[0], player.shipPos[1] + 16 * view[1],
                          player.shipPos[2] + 16 * view[2]};
    Ray ray = FineRay(player.shipPos, end);
    for (;;) {
        AddMarker(ray.Pos, 0, 255);
        const int answer = StepCell(ray, *ship);
        AddMarker(ray.Pos, 255, 0);
        if (answer == RayOutOfSteps) return;
        if (answer == RayHit) {
            LogError("Found one");
            return;
        }
    }
}

void ChangeScruffiness(float step) {
    const Player player = PlayerCopy();
    Ship* ship = CurrentShip(player);
    if (ship == nullptr) return;
    // The voxel pass reads both values and the caches under WorldLock.
    std::lock_guard<std::mutex> hold(WorldLock);
    // Both values move by the same step, so one limit guards each direction. Written as negated
    // comparisons, the tests also refuse NaN.
    if (step < 0 && !(ship->ComScruffiness > 0.1f)) return;
    if (step > 0 && !(ship->MatScruffiness < 0.95f)) return;
    ship->ComScruffiness += step;
    ship->MatScruffiness += step;
    FreeAllMeshCaches(*ship);
}

void DumpAimedBlock() {
    const Player player = PlayerCopy();
    Ship* ship = CurrentShip(player);
    if (ship == nullptr) return;
    DumpBlock(*ship, player.hitCell[0], player.hitCell[1], player.hitCell[2]);
}

bool RebuildCaches(double now) {
    if (!(now > Input.cacheCooldown)) return false;
    const bool everything = KeyDown(kKeyLeftControl);
    LogInfo(everything ? "Emptying Lighting and Graphics Cache, then regnerating it ALL."
                       : "Emptying Lighting and Graphics Cache");
    const Player player = PlayerCopy();
    Ship* ship = CurrentShip(player);
    if (ship != nullptr) {
        std::lock_guard<std::mutex> hold(WorldLock);
        // The meshes go first, then the lights are cleared and computed afresh, so the new lights
        // are in place when the full rebuild runs.
        FreeAllMeshCaches(*ship);
        ClearAllLights(*ship);
        LightAll(*ship);
        if (everything) RebuildShipCaches(*ship, player);
    }
    // Counted from the time passed in, not from the end of the work: a rebuild called at 100 lets
    // the next run after 105, even when no ship was found.
    Input.cacheCooldown = now + kRebuildCooldown;
    return true;
}
