#include "player/dampening.h"

#include "audio/sound.h"
#include "defs/options.h"
#include "player/player.h"

namespace {

// The jets' gain per unit of thrust level, as while a movement key drives them.
constexpr float JetGainPerThrust = 1.0f / 180.0f;

// The dampening drives the jets without a movement key, so nothing else sets
// their gain: they sound at the level of the last thrust, and stay silent
// while no thrust was ever given (the start-up nudge of the velocity).
void StartDampening() {
    // The brake (Space) is a dampening of its own, and a harder one: it
    // lasts until the player stops or lets go of the key.
    if (DampeningMode == 1 || DampeningMode == 2) return;
    DampeningMode = 1;
    const float gain = ThrustLevel * JetGainPerThrust;
    SetSourceGain(JetStartSound, gain);
    SetSourceGain(JetLoopSound, gain);
    SetSourceGain(JetStopSound, gain);
}

}  // namespace

void KeepDampeningMode(Player& player, bool playMode) {
    if (!(player.modeFlags & MovingBit)) {
        if (GameOptions.inertialDampening != 0.0f && player.boostReserve >= 2 && player.speed > 0) {
            StartDampening();
            if (player.speed <= 24999) player.aimFlags[0] &= static_cast<uint8_t>(~FastBit);
        }
    } else if (playMode) {
        DampeningMode = 0;
        if (player.speed > 25000) player.aimFlags[0] |= FastBit;
        else player.aimFlags[0] &= static_cast<uint8_t>(~FastBit);
    }
}
