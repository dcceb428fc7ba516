#include "core/platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

OsVersion PlatformOsVersion() {
    const DWORD version = GetVersion();
    return OsVersion{true, static_cast<int>(LOBYTE(LOWORD(version))),
                     static_cast<int>(HIBYTE(LOWORD(version))), "Windows"};
}

uint64_t PlatformTotalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) return 0;
    return status.ullTotalPhys;
}

unsigned PlatformProcessorCount() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

bool PlatformAppendFile(const char* path, const char* bytes, size_t length) {
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

std::string PlatformExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    return std::string(path, length);
}

std::string PlatformHomeDirectory() {
    const char* profile = std::getenv("USERPROFILE");
    return profile != nullptr ? profile : "";
}

void PlatformSleepSeconds(double seconds) {
    if (seconds > 0) Sleep(static_cast<DWORD>(seconds * 1000.0));
}

double PlatformSeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    return std::chrono::duration<double>(Clock::now() - origin).count();
}

static void (*StopCallback)() = nullptr;

static BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    if (StopCallback) StopCallback();
    return TRUE;
}

void PlatformCatchStopSignals(void (*onStop)()) {
    StopCallback = onStop;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int PlatformCreateFile(const char* path) {
    return _open(path, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

int PlatformDuplicateFile(int fd) { return _dup(fd); }

bool PlatformSyncFile(int fd) { return _commit(fd) == 0; }

bool PlatformCloseFile(int fd) { return _close(fd) == 0; }

// NTFS journals its directory entries, and renames are written through.
bool PlatformSyncDirectory(const char*) { return true; }

bool PlatformRenameFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool PlatformLinkFile(const char* existing, const char* link) {
    return CreateHardLinkA(link, existing, nullptr) != 0;
}

bool PlatformCopyFile(const char* from, const char* to) { return CopyFileA(from, to, FALSE) != 0; }

bool PlatformRemoveFile(const char* path) {
    return DeleteFileA(path) != 0 || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool PlatformFileExists(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PlatformMakeDirectory(const char* path) {
    if (CreateDirectoryA(path, nullptr)) return true;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
