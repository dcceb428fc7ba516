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

// The running program's own file; empty when the system cannot say.
std::string PlatformExecutablePath();
// The user's home folder ($HOME, else the account's); empty when unknown.
std::string PlatformHomeDirectory();

// Seconds on a monotonic clock, counted from the first call.
double PlatformSeconds();

// Calls onStop when the user asks the process to stop from outside
// (Ctrl-C, SIGTERM, closing the console). onStop runs in a signal context:
// it may only store to a lock-free atomic.
void PlatformCatchStopSignals(void (*onStop)());

// Files written so that they survive a crash (ship saves). Descriptors are
// the C runtime's, so zlib's gzdopen can write through them.
int PlatformCreateFile(const char* path);  // write-only, truncated; -1 on failure
int PlatformDuplicateFile(int fd);         // -1 on failure
bool PlatformSyncFile(int fd);             // the file's data is on disk
bool PlatformCloseFile(int fd);
bool PlatformSyncDirectory(const char* path);  // its entries (renames) are on disk
// Renames from over to in one step: to holds the old or the new file, never neither.
bool PlatformRenameFile(const char* from, const char* to);
bool PlatformLinkFile(const char* existing, const char* link);  // a hard link
bool PlatformCopyFile(const char* from, const char* to);        // replaces to
bool PlatformRemoveFile(const char* path);     // true also when it was missing
bool PlatformFileExists(const char* path);     // a regular file
bool PlatformMakeDirectory(const char* path);  // true when it exists afterwards
