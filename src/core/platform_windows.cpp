#include "core/platform.h"

// windows.h first: timeapi.h needs its types.
#include <windows.h>

#include <timeapi.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

// The game's manifest names Windows 10 (and so 11), so the system tells
// its real version; 11 is a 10.0 from build 22000 on.
OsVersion PlatformOsVersion() {
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const bool known = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != 0;
#pragma GCC diagnostic pop
    if (!known) {
        const DWORD version = GetVersion();
        info.dwMajorVersion = LOBYTE(LOWORD(version));
        info.dwMinorVersion = HIBYTE(LOWORD(version));
    }
    const int major = static_cast<int>(info.dwMajorVersion);
    const int minor = static_cast<int>(info.dwMinorVersion);
    if (major == 10 && minor == 0)
        return OsVersion{false, major, minor, info.dwBuildNumber >= 22000 ? "Windows 11" : "Windows 10"};
    return OsVersion{true, major, minor, "Windows"};
}

uint64_t PlatformTotalMemoryBytes() {
    MEMORYSTATUSEX status{};
    // The call fails unless the structure states its own size.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return status.ullTotalPhys;
}

// The processors this process may run on ("start /affinity" limits them).
unsigned PlatformProcessorCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return static_cast<unsigned>(__builtin_popcountll(process));
    }
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

bool PlatformAppendFile(const char* path, const char* bytes, size_t length) {
    // Append access without general write access sends the bytes to the file's end, wherever that
    // is by then. The sharing flags let others read or write the file meanwhile.
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
    return ok && written == length;
}

std::vector<std::string> PlatformListDirectory(const char* path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((std::string(path) + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // Dropping directories also drops the "." and ".." entries.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

std::string PlatformExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and answered with the full buffer size, so MAX_PATH itself
    // means truncated.
    if (length == 0 || length >= MAX_PATH) return std::string();
    return std::string(path, length);
}

std::string PlatformHomeDirectory() {
    const char* profile = std::getenv("USERPROFILE");
    return profile != nullptr ? profile : "";
}

// Output to a file or a pipe is kept; otherwise, with a console to join,
// the C runtime's standard streams are opened on it. Joining the console also brings its Ctrl-C to the game.
void PlatformUseParentConsole() {
    const DWORD type = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE));
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

void PlatformSleepSeconds(double seconds) {
    // Windows sleeps in steps of its timer, 15.6 ms unless asked for 1 ms:
    // longer than the scheduler's 10 ms tick.
    static const bool fineTimer = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)fineTimer;
    // Fractions of a millisecond are dropped: 0.0105 s sleeps 10 ms, and anything below 1 ms only
    // yields the thread's time slice.
    if (seconds > 0) Sleep(static_cast<DWORD>(seconds * 1000.0));
}

double PlatformSeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    return std::chrono::duration<double>(Clock::now() - origin).count();
}

// Milliseconds since the system started, advancing in steps of roughly 10 to 16 ms. Good enough
// for delays of seconds, and not comparable with PlatformSeconds.
double PlatformSignalSafeSeconds() { return static_cast<double>(GetTickCount64()) * 0.001; }

static void (*StopCallback)() = nullptr;

// Runs on a thread of its own. Windows ends the process as soon as the
// handler of a closed console returns, so that one waits for the game's own
// quit (its exit ends this thread), within the 5 s Windows allows.
static BOOL WINAPI OnConsoleEvent(DWORD event) {
    // FALSE hands other events, such as logoff, to the next handler in the chain.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    if (StopCallback) StopCallback();
    if (event == CTRL_CLOSE_EVENT) Sleep(4500);
    return TRUE;
}

// SIGINT and SIGTERM raised inside the process; the C runtime puts the
// default (an exit with code 3) back before each call.
static void OnStopSignal(int signal) {
    std::signal(signal, OnStopSignal);
    if (StopCallback) StopCallback();
}

// A program started without a console of its own may have Ctrl-C switched
// off (Wine starts a GUI program so); the game takes it as a quit. The
// console handler is asked first, so a Ctrl-C is never taken twice.
void PlatformCatchStopSignals(void (*onStop)()) {
    StopCallback = onStop;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void PlatformExitNow(int code) { _exit(code); }

int64_t PlatformStartProgram(const std::string& path, const std::vector<std::string>& args) {
    std::string line = "\"" + path + "\"";
    for (const std::string& arg : args) line += " \"" + arg + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr,
                        &startup, &process))
        return 0;
    CloseHandle(process.hThread);
    return reinterpret_cast<int64_t>(process.hProcess);
}

bool PlatformStopProgram(int64_t id, double seconds) {
    HANDLE process = reinterpret_cast<HANDLE>(id);
    if (process == nullptr) return false;
    GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, GetProcessId(process));
    const bool stopped = WaitForSingleObject(process, static_cast<DWORD>(seconds * 1000)) == WAIT_OBJECT_0;
    if (!stopped) TerminateProcess(process, 1);
    CloseHandle(process);
    return stopped;
}

int PlatformCreateFile(const char* path) {
    // Binary mode keeps the runtime from turning each line feed into a carriage return and line
    // feed.
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Windows has no owner-only mode bits: the folder's access list decides who reads it.
int PlatformCreatePrivateFile(const char* path) { return PlatformCreateFile(path); }

bool PlatformWriteFile(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        // _write answers an int, so parts of at most 1 GiB keep the count positive; 3 GiB take at
        // least three calls.
        const unsigned part = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        const int written = _write(fd, at, part);
        if (written <= 0) return false;
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

FileKind PlatformFileKind(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
    return (attributes & FILE_ATTRIBUTE_DEVICE) ? FileKind::Other : FileKind::Regular;
}

int PlatformOpenRegularFile(const char* path, FileKind& kind, uint64_t& size) {
    size = 0;
    // The kind is settled before opening. A regular file that then fails to open answers -1 with
    // the kind still Regular, so the descriptor decides.
    kind = PlatformFileKind(path);
    if (kind != FileKind::Regular) return -1;
    const int fd = _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return -1;
    // The end position is the size; seeking back lets the first read start at byte 0.
    const long long length = _lseeki64(fd, 0, SEEK_END);
    if (length < 0 || _lseeki64(fd, 0, SEEK_SET) != 0) {
        _close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(length);
    return fd;
}

long long PlatformReadFile(int fd, void* out, size_t size) {
    // Requests above 1 GiB are shortened, so a caller must go by the returned count.
    return _read(fd, out, size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size));
}

bool PlatformSeekFile(int fd, uint64_t offset) {
    return _lseeki64(fd, static_cast<long long>(offset), SEEK_SET) == static_cast<long long>(offset);
}

bool PlatformSyncFile(int fd) { return _commit(fd) == 0; }

bool PlatformCloseFile(int fd) { return _close(fd) == 0; }

// NTFS journals its directory entries, and renames are written through.
bool PlatformSyncDirectory(const char*) { return true; }

bool PlatformRenameFile(const char* from, const char* to) {
    // Replacing an existing target matches rename on Linux. Without the flag that allows copying,
    // a move to another volume fails.
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// CreateHardLinkA takes the new name first, the reverse of this function's order.
bool PlatformLinkFile(const char* existing, const char* link) { return CreateHardLinkA(link, existing, nullptr) != 0; }

CopyResult PlatformCopyRegularFile(const char* from, const char* to, uint64_t limit) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(from, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        return CopyResult::NotRegular;
    }
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size > limit) return CopyResult::TooLarge;
    if (CopyFileA(from, to, FALSE) != 0) return CopyResult::Copied;
    DeleteFileA(to);
    return CopyResult::Failed;
}

std::string PlatformRealPath(const char* path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH || GetFileAttributesA(full) == INVALID_FILE_ATTRIBUTES) return "";
    return full;
}

bool PlatformRemoveFile(const char* path) { return DeleteFileA(path) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND; }

bool PlatformFileExists(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PlatformMakeDirectory(const char* path) {
    if (CreateDirectoryA(path, nullptr)) return true;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
