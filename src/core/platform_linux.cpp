#include "core/platform.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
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

std::string PlatformExecutablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof(path))) return std::string();
    return std::string(path, static_cast<size_t>(length));
}

std::string PlatformHomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    const passwd* account = getpwuid(getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

void PlatformSleepSeconds(double seconds) {
    if (seconds <= 0) return;
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(seconds);
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

double PlatformSeconds() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point origin = Clock::now();
    return std::chrono::duration<double>(Clock::now() - origin).count();
}

static void (*StopCallback)() = nullptr;

static void OnStopSignal(int) {
    if (StopCallback) StopCallback();
}

void PlatformCatchStopSignals(void (*onStop)()) {
    StopCallback = onStop;
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // A second Ctrl-C stops a game that no longer reacts to the first.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int PlatformCreateFile(const char* path) {
    int fd;
    do {
        fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int PlatformDuplicateFile(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

bool PlatformSyncFile(int fd) {
    int result;
    do {
        result = fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// Not retried on EINTR: Linux has closed the descriptor either way.
bool PlatformCloseFile(int fd) { return close(fd) == 0; }

bool PlatformSyncDirectory(const char* path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = PlatformSyncFile(fd);
    close(fd);
    return synced;
}

bool PlatformRenameFile(const char* from, const char* to) { return rename(from, to) == 0; }

bool PlatformLinkFile(const char* existing, const char* link) { return ::link(existing, link) == 0; }

static bool WriteAll(int fd, const char* bytes, ssize_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, static_cast<size_t>(length));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}

bool PlatformCopyFile(const char* from, const char* to) {
    const int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = PlatformCreateFile(to);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = WriteAll(out, buffer, got);
    }
    close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    return ok;
}

bool PlatformRemoveFile(const char* path) { return unlink(path) == 0 || errno == ENOENT; }

bool PlatformFileExists(const char* path) {
    struct stat st{};
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatformMakeDirectory(const char* path) {
    if (mkdir(path, 0755) == 0) return true;
    // A read-only file system may answer EROFS even where the directory exists.
    struct stat st{};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
