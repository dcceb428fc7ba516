#include "core/platform.h"

#include <windows.h>

#include <algorithm>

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

void PlatformSleepSeconds(double seconds) {
    if (seconds > 0) Sleep(static_cast<DWORD>(seconds * 1000.0));
}
