// The game's only diagnostic channel: errors.txt in the working directory,
// recreated at every start, every line echoed to standard output.
// Each line is written with one append and the file is closed again, so a
// line is on disk as soon as its writer returns, even if the game dies next.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

// Truncates errors.txt and writes "info: Error System Initialized \n".
void ErrorLogInit();

// With false, lines go to standard output only: for inspection commands that
// must not write into the directory they look at.
void ErrorLogToFile(bool enabled);

int LogError(const char* text);                          // "*ERR: %s \n", returns 0
int LogWarning(const char* text);                        // "WARN: %s \n", returns 0
int LogInfo(const char* text);                           // "info: %s \n", returns 1
void LogInfoInt(const char* text, int value);            // "info: %s %i \n"
void LogInfoXYZ(const char* text, int x, int y, int z);  // "info: %s %ix %iy %iz\n"
void LogInfoText(const char* text, const char* more);    // "info: %s %s \n"
// ":%s %i \n" into the profile file (Paths.profile) alone: profiling writes
// many lines a second. The first one of a log started afresh starts the file
// afresh too and says in the log where the lines go.
void LogProfile(const char* label, int milliseconds);

// A line that one cause could repeat every tick is written at most
// LogRatePerSecond times a second: its writer keeps one LogRate and writes
// only while LogRateAllows answers true.
constexpr int LogRatePerSecond = 3;
struct LogRate {
    Relaxed<int64_t> second{-1};  // second (and log start) of the last counted line
    Relaxed<int> count{0};        // lines counted in that second
};
bool LogRateAllows(LogRate& rate);

// Writes the operating system, memory and processor lines; returns the
// processor count (low 8 bits).
uint8_t SystemReport();

// Logs the layout of Paths and its folders.
void LogGamePaths();

// The naming of Windows versions by (major, minor), as the report writes it.
void ReportWindowsVersion(int major, int minor);
