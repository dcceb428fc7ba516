// Small helpers every subsystem shares.
#pragma once

#include <cstdint>
#include <cstring>

// Hashes n to a float in [0, 1); used for colour variation.
inline float HashUnit(uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n = n * 9u;
    n = n ^ (n >> 4);
    n = n * 0x27d4eb2du;
    n = n ^ (n >> 15);
    // float(n) rounds once and the power-of-two scale is exact, so this is
    // the same value as the division in double, without the double maths.
    return static_cast<float>(n) * 0x1p-32f;
}

// A fast approximate square root from the float's bit pattern; good enough
// for light falloff, distances and tie-breaks.
inline float ApproxSqrt(float value) {
    int32_t i;
    std::memcpy(&i, &value, sizeof(i));
    i = ((i - 0x800000) >> 1) + 0x20000000;
    float result;
    std::memcpy(&result, &i, sizeof(result));
    return result;
}

// A heap copy of a text (nullptr stays nullptr); free with delete[].
char* CopyString(const char* text);

// A heap text made of a followed by b; free with delete[].
char* JoinStrings(const char* a, const char* b);
