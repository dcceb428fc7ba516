// The only place that talks to the operating system. One source file per
// platform (platform_linux.cpp, platform_windows.cpp) implements it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the system report needs to name the system it runs on.
struct OsVersion {
    bool isWindows;    // a Windows the report names by its numbers (up to 6.x); others, 10 and 11 too, a name
    int major;         // Windows major version number
    int minor;         // Windows minor version number
    std::string name;  // otherwise: "Windows 11", or kernel name and release, e.g. "Linux 6.1.0"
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

// A program without a console of its own (the Windows game) writes its
// standard output to the console it was started from, if any; output
// already sent to a file or a pipe stays there. Called first thing.
void PlatformUseParentConsole();

// The running program's own file; empty when the system cannot say.
std::string PlatformExecutablePath();
// The user's home folder ($HOME, else the account's); empty when unknown.
std::string PlatformHomeDirectory();

// Seconds on a monotonic clock, counted from the first call.
double PlatformSeconds();

// Seconds on a monotonic clock; unlike PlatformSeconds safe to call from
// a stop handler.
double PlatformSignalSafeSeconds();

// Calls onStop every time the user asks the process to stop from outside
// (Ctrl-C, SIGTERM, the terminal or console closing). onStop runs in a
// signal context: it may only use lock-free atomics, PlatformSignalSafeSeconds
// and PlatformExitNow. A closed pipe on standard output no longer kills the
// process; its writes just fail.
void PlatformCatchStopSignals(void (*onStop)());
// Ends the process at once with the code, running no clean-up.
[[noreturn]] void PlatformExitNow(int code);

// Starts a program with its arguments (the program's own name not among
// them), its standard input closed; answers its id, 0 when it could not start.
int64_t PlatformStartProgram(const std::string& path, const std::vector<std::string>& args);
// Asks the program to stop (as Ctrl-C would), waits up to seconds for it to
// end, then ends it at once. True when it stopped by itself.
bool PlatformStopProgram(int64_t id, double seconds);

// What a name in a directory is, without following a symbolic link there.
enum class FileKind { Missing, Regular, Directory, Other };
FileKind PlatformFileKind(const char* path);

// Opens an existing file for reading without ever blocking on it: a FIFO,
// a device or a directory under the name (a symbolic link is followed) is
// refused. Answers the descriptor, or -1 with kind saying why (Regular then
// means it could not be opened). size gets the file's size at opening.
int PlatformOpenRegularFile(const char* path, FileKind& kind, uint64_t& size);
// Reads up to size bytes: the count, 0 at the end of the file, -1 on error.
long long PlatformReadFile(int fd, void* out, size_t size);
bool PlatformSeekFile(int fd, uint64_t offset);  // to that many bytes from the start

// Files written so that they survive a crash (ship saves, the options).
// Descriptors are the C runtime's.
int PlatformCreateFile(const char* path);                        // write-only, a new file only; -1 on failure
int PlatformCreatePrivateFile(const char* path);                 // the same, readable by its owner only (keys)
bool PlatformWriteFile(int fd, const void* bytes, size_t size);  // all of them
bool PlatformSyncFile(int fd);                                   // the file's data is on disk
bool PlatformCloseFile(int fd);
bool PlatformSyncDirectory(const char* path);  // its entries (renames) are on disk
// Renames from over to in one step: to holds the old or the new file, never neither.
bool PlatformRenameFile(const char* from, const char* to);
bool PlatformLinkFile(const char* existing, const char* link);  // a hard link
// Replaces to with a copy of from, only when from is a regular file itself
// (a link is not followed) of at most limit bytes, and only as long as it
// was when opened: a growing file cannot make the copy endless. A copy that
// cannot be finished is removed.
enum class CopyResult { Copied, NotRegular, TooLarge, Failed };
CopyResult PlatformCopyRegularFile(const char* from, const char* to, uint64_t limit);
// The absolute path with every link resolved; empty when it does not exist.
std::string PlatformRealPath(const char* path);
bool PlatformRemoveFile(const char* path);     // true also when it was missing
bool PlatformFileExists(const char* path);     // a regular file
bool PlatformMakeDirectory(const char* path);  // true when it exists afterwards
