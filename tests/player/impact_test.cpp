/*
 * Checks how an impact speed becomes G and damage, then what ImpactCheck prints and does to the
 * suit, using the shared player and captured standard output.
 */
#include "player/impact.h"

#include <gtest/gtest.h>

#include "motion_fixture.h"

namespace {

TEST(ImpactDamage, GrowsWithGAndShrinksWithTheDivisor) {
    const float g = ImpactG(20000.0f);
    EXPECT_NEAR(g, 6.1224, 1e-3);
    // Only the size of the speed counts, not its direction.
    EXPECT_EQ(ImpactG(-20000.0f), g);
    const int expected[] = {24, 12, 8, 6};
    for (int divisor = 1; divisor <= 4; ++divisor) EXPECT_EQ(ImpactDamage(g, divisor), expected[divisor - 1]);
    EXPECT_EQ(ImpactDamage(ImpactG(13393.0f), 1), 0);  // just below 4.1 G
    // Damage is capped at 200, however large the G.
    EXPECT_EQ(ImpactDamage(ImpactG(1e7f), 1), 200);
}

using ImpactTest = MotionTest;

TEST_F(ImpactTest, OnlyAnImpactAboveTheThresholdIsReported) {
    player().suitFlags = 0;  // an open suit cannot be punctured: one line only
    EXPECT_EQ(Printed([this] { ImpactCheck(player(), 13393.0f); }), "");
    const std::string out = Printed([this] { EXPECT_EQ(ImpactCheck(player(), -20000.0f), 0); });
    bool known = false;
    // The damage may be that of any divisor from 1 to 4, so each of the four lines is accepted.
    for (int damage : {24, 12, 8, 6})
        known = known || out == "Ouch! 6.122449 G Impact for " + std::to_string(damage) + " damage! \n";
    EXPECT_TRUE(known) << out;
}

// The heaviest impacts always puncture a sealed suit, never an open one.
TEST_F(ImpactTest, TheHeaviestImpactPuncturesOnlyASealedSuit) {
    player().suitFlags = 0;
    Printed([this] { ImpactCheck(player(), 1e6f); });
    EXPECT_FALSE(player().suitFlags & SuitPuncturedBit);

    player().suitFlags = SuitSealedBit;
    // This speed gives about 306 G, far enough above the cap that the text can be fixed at 200.
    const std::string out = Printed([this] { ImpactCheck(player(), 1e6f); });
    EXPECT_TRUE(player().suitFlags & SuitPuncturedBit);
    EXPECT_NE(out.find("for 200 damage! \nOh no! Suit Puncture! \n"), std::string::npos) << out;
}

}  // namespace
