// Impact damage: a velocity change against a wall becomes a G figure and a
// damage figure, reported on standard output; a hard one may puncture the
// suit. The damage is reported only; nothing else takes it.
#pragma once

struct Player;

// Changes below this many G do no harm.
constexpr float HarmlessG = 4.1f;

// G of a velocity change (velocity units per tick).
float ImpactG(float change);
// The damage of an impact of g G with the random divisor 1 to 4; 0 for a
// harmless impact, at most 200.
int ImpactDamage(float g, int divisor);

// Checks an impact of the given velocity change; may set the punctured bit
// of a sealed suit. Always answers 0.
int ImpactCheck(Player& player, float change);
