#include "core/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

OsVersion PlatformOsVersion() {
    OsVersion version{false, 0, 0, "unknown"};
    utsname info{};
    if (uname(&info) == 0) version.name = std::string(info.sysname) + " " + info.release;
    return version;
}

uint64_t PlatformTotalMemoryBytes() {
    struct sysinfo info{};
    if (sysinfo(&info) != 0) return 0;
    return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

unsigned PlatformProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<unsigned>(count) : 0;
}

bool PlatformAppendFile(const char* path, const char* bytes, size_t length) {
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ssize_t written;
    do {
        written = write(fd, bytes, length);
    } while (written < 0 && errno == EINTR);
    close(fd);
    return written == static_cast<ssize_t>(length);
}

std::vector<std::string> PlatformListDirectory(const char* path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path);
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string full = std::string(path) + "/" + entry->d_name;
        struct stat st{};
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

void PlatformSleepSeconds(double seconds) {
    if (seconds <= 0) return;
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}
