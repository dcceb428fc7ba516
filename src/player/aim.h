// The aiming ray of the frame loop: which block the player looks at, which
// face, and where a block would be placed.
#pragma once

struct Player;
struct Ship;

// Evaluates the aim from the snapshot and the ship copy and writes only the
// aim fields of player. Answers 1 when the aim was evaluated, 0 when it was
// left as it was or suppressed.
int UpdateAim(Player& player, const Player& snapshot, const Ship& ship);
