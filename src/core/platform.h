// The only place that talks to the operating system. One source file per
// platform (platform_linux.cpp, platform_windows.cpp) implements it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the system report needs to name the system it runs on.
struct OsVersion {
    bool isWindows;      // Windows reports numbered versions; others a name
    int major;           // Windows major version number
    int minor;           // Windows minor version number
    std::string name;    // elsewhere: kernel name and release, e.g. "Linux 6.1.0"
};

OsVersion PlatformOsVersion();
uint64_t PlatformTotalMemoryBytes();
unsigned PlatformProcessorCount();

// Appends the bytes with one write, so lines from several threads never mix
// inside a line. Returns false when the file cannot be opened or written.
bool PlatformAppendFile(const char* path, const char* bytes, size_t length);

// Regular file names in a directory, sorted; empty when it cannot be read.
std::vector<std::string> PlatformListDirectory(const char* path);

void PlatformSleepSeconds(double seconds);
