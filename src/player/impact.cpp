#include "player/impact.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "player/player.h"

namespace {

// G per velocity unit: the single-precision value nearest 3/9800.
constexpr float GPerUnit = 0.00030612244f;
constexpr int MaxDamage = 200;
// Damage above this can puncture the suit.
constexpr int SevereDamage = 3;

}  // namespace

float ImpactG(float change) { return std::fabs(change) * GPerUnit; }

int ImpactDamage(float g, int divisor) {
    if (g <= HarmlessG) return 0;
    const float damage = std::trunc((g - 3.0f) * 4.0f * 2.0f / static_cast<float>(divisor));
    if (damage > MaxDamage) return MaxDamage;
    return damage > 0.0f ? static_cast<int>(damage) : 0;
}

int ImpactCheck(Player& player, float change) {
    // Seeded from the clock and the change; the clamp keeps the seed's
    // conversion defined for any float.
    const double seed = std::fmax(-1e15, std::fmin(1e15, static_cast<double>(std::time(nullptr)) + change));
    std::srand(static_cast<unsigned>(static_cast<int64_t>(seed)));
    const float g = ImpactG(change);
    if (g <= HarmlessG) return 0;
    const int damage = ImpactDamage(g, std::rand() % 4 + 1);
    if (damage <= 0) return 0;
    std::printf("Ouch! %f G Impact for %i damage! \n", g, damage);
    const bool severe = damage > SevereDamage;
    if (severe && (player.suitFlags & SuitSealedBit) && std::rand() % (MaxDamage + 1 - damage) < 30) {
        player.suitFlags |= SuitPuncturedBit;
        std::puts("Oh no! Suit Puncture! ");
    }
    return 0;
}
