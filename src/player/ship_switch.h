// Picks the ship the player is in at the start of every voxel pass.
#pragma once

#include <cstdint>

struct Ship;

// How near (in blocks, on every axis) the player must come to a ship's box
// for that ship to become the current one.
constexpr uint16_t ShipReach = 30;

// Makes the nearest ship whose box the player is within ShipReach of (on
// every axis) the current ship. The caller holds WorldLock; MotionLock is
// taken inside when the current ship changes.
void SwitchShips();

// Ship files keep no position: a loaded ship lies with its block
// (5050, 5050, 5050) at the solar origin. A ship built elsewhere in its tree
// (every new player's asteroid sits at 5000) would start out of reach and
// out of sight, so when the viewer is beyond ShipReach of the ship's box it
// is moved to float just ahead of the viewer (6 blocks along -z, centred),
// as a fresh asteroid does. Needs the ship's summary.
void BringShipInReach(Ship& ship, const int64_t viewerSolar[3]);
