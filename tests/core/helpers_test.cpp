#include "core/helpers.h"

#include <gtest/gtest.h>

namespace {

// The colour variation of every block and the sparkle of glass depend on
// these exact values, worked out from the hash's steps apart from the game.
TEST(Helpers, HashUnitGivesTheSameValuesEverywhere) {
    const struct {
        uint32_t n;
        uint32_t hashed;  // the 32-bit result before the scale to [0, 1)
    } cases[] = {
        {0, 3232319850u}, {1, 663891101u}, {61, 0u}, {12345, 232713235u}, {0xffffffffu, 1895078355u},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(HashUnit(c.n), static_cast<float>(c.hashed / 4294967296.0)) << c.n;
    }
}

}  // namespace
