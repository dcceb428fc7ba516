// Picks the ship the player is in at the start of every voxel pass.
#pragma once

// Makes the nearest ship whose box the player is within 30 blocks of (on
// every axis) the current ship. The caller holds WorldLock; MotionLock is
// taken inside when the current ship changes.
void SwitchShips();
