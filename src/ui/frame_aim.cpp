#include "ui/frame_aim.h"

#include <mutex>

#include "core/locks.h"
#include "player/aim.h"
#include "player/player.h"
#include "world/ship_list.h"

bool RefreshAim() {
    // The main thread never waits: the voxel pass holds WorldLock, the
    // movement step MotionLock, and the aim is cast again next frame.
    std::unique_lock<std::mutex> world(WorldLock, std::try_to_lock);
    if (!world.owns_lock()) return false;
    std::unique_lock<std::mutex> motion(MotionLock, std::try_to_lock);
    if (!motion.owns_lock()) return false;
    const Player snapshot = GamePlayer;
    if (snapshot.shipIndex >= WorldShips.Count) return false;
    const Ship ship = WorldShips.Ships[snapshot.shipIndex];
    world.unlock();
    UpdateAim(GamePlayer, snapshot, ship);
    return true;
}
