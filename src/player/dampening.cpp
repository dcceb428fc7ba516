#include "player/dampening.h"

#include "defs/options.h"
#include "player/player.h"

void KeepDampeningMode(Player& player, bool playMode) {
    if (!(player.modeFlags & MovingBit)) {
        if (GameOptions.inertialDampening != 0.0f && player.boostReserve >= 2 && player.speed > 0) {
            DampeningMode = 1;
            if (player.speed <= 24999) player.aimFlags[0] &= static_cast<uint8_t>(~FastBit);
        }
    } else if (playMode) {
        DampeningMode = 0;
        if (player.speed > 25000) player.aimFlags[0] |= FastBit;
        else player.aimFlags[0] &= static_cast<uint8_t>(~FastBit);
    }
}
