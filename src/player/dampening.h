// Whether the suit dampens the player's drift: on while no movement key
// drives the player, off while one does. Run with the sound updates.
#pragma once

struct Player;

// Sets DampeningMode and the fast bit of aimFlags from the moving bit and the
// speed. playMode: the UI is in play mode. The caller holds MotionLock.
void KeepDampeningMode(Player& player, bool playMode);
