#include "defs/text_scan.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "core/error_log.h"

static bool IsSpace(int c) { return c != EOF && std::isspace(static_cast<unsigned char>(c)); }

int SkipSpace(std::FILE* file) {
    int c = std::fgetc(file);
    while (IsSpace(c)) c = std::fgetc(file);
    if (c != EOF) std::ungetc(c, file);
    return c;
}

bool ScanInt(std::FILE* file, int32_t& value) {
    int c = SkipSpace(file);
    if (c == EOF) return false;
    bool negative = false;
    if (c == '+' || c == '-') {
        std::fgetc(file);
        const int next = std::fgetc(file);
        if (next == EOF || !std::isdigit(static_cast<unsigned char>(next))) {
            // A lone sign is no number; leave the rest for the caller to drop.
            if (next != EOF) std::ungetc(next, file);
            return false;
        }
        negative = c == '-';
        c = next;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
        return false;
    } else {
        c = std::fgetc(file);
    }
    int64_t magnitude = 0;
    while (c != EOF && std::isdigit(static_cast<unsigned char>(c))) {
        // Digits stop being added once the value passes 2^32, so it peaks at 42949672969, well
        // inside 64 bits yet beyond both 32-bit limits. Later digits are still consumed, and the
        // clamp below gives the limit.
        if (magnitude <= INT64_C(1) << 32) magnitude = magnitude * 10 + (c - '0');
        c = std::fgetc(file);
    }
    if (c != EOF) std::ungetc(c, file);
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX) value = INT32_MAX;
    else if (signedValue < INT32_MIN) value = INT32_MIN;
    else value = static_cast<int32_t>(signedValue);
    return true;
}

bool ScanToken(std::FILE* file, char* out, size_t width) {
    if (SkipSpace(file) == EOF) return false;
    size_t length = 0;
    int c = std::fgetc(file);
    while (c != EOF && !IsSpace(c)) {
        if (length < width) out[length++] = static_cast<char>(c);
        c = std::fgetc(file);
    }
    if (c != EOF) std::ungetc(c, file);
    out[length] = '\0';
    return true;
}

bool DropToken(std::FILE* file) {
    char ignored[1];
    // With width 0 no character is stored, so the single byte only takes the terminator.
    return ScanToken(file, ignored, 0);
}

void SkipLine(std::FILE* file) {
    int c = std::fgetc(file);
    while (c != EOF && c != '\n') c = std::fgetc(file);
}

bool ReadLine(std::FILE* file, std::string& line, size_t width) {
    line.clear();
    int c = std::fgetc(file);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        if (line.size() < width) line.push_back(static_cast<char>(c));
        c = std::fgetc(file);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void CopyField(char* field, size_t width, const char* text, size_t length) {
    const size_t kept = length < width ? length : width;
    std::memcpy(field, text, kept);
    field[kept] = '\0';
}

bool RowsFit(std::FILE* file, size_t limit, const char* tooMany, const char* what) {
    size_t rows = 0;
    for (int next = SkipSpace(file); next != EOF && rows <= limit; next = SkipSpace(file)) {
        rows += next != '#';
        SkipLine(file);
    }
    std::rewind(file);
    if (rows <= limit) return true;
    LogError(tooMany);
    LogInfoInt((std::string("Rows the ") + what + " table can hold:").c_str(), static_cast<int>(limit));
    return false;
}
