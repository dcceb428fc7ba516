/*
 * Copies and joins C strings into new arrays that the caller owns.
 */
#include "core/helpers.h"

char* CopyString(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    // The extra byte carries the terminator along.
    std::memcpy(copy, text, length + 1);
    return copy;
}

char* JoinStrings(const char* a, const char* b) {
    // Null counts as empty, so two nulls still give an allocated empty text.
    const size_t lengthA = a ? std::strlen(a) : 0;
    const size_t lengthB = b ? std::strlen(b) : 0;
    char* joined = new char[lengthA + lengthB + 1];
    if (lengthA) std::memcpy(joined, a, lengthA);
    if (lengthB) std::memcpy(joined + lengthA, b, lengthB);
    joined[lengthA + lengthB] = '\0';
    return joined;
}
