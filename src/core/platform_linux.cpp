#include "core/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

OsVersion PlatformOsVersion() {
    OsVersion version{false, 0, 0, "unknown"};
    utsname info{};
    if (uname(&info) == 0) version.name = std::string(info.sysname) + " " + info.release;
    return version;
}

uint64_t PlatformTotalMemoryBytes() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts units of mem_unit bytes, so 2097152 units of 4096 are 8 GiB. Widening before
    // the multiplication keeps the product from overflowing where long has 32 bits.
    return static_cast<uint64_t>(info.totalram) * info.mem_unit;
}

// The processors this process may run on: a container's or taskset's limit
// is what the game can use, not every processor the machine has.
unsigned PlatformProcessorCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return static_cast<unsigned>(CPU_COUNT(&allowed));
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
    // One write with O_APPEND places the bytes at the file's current end in a single step. A short
    // write therefore counts as failure and is not continued, though the bytes that did arrive
    // stay in the file.
    return written == static_cast<ssize_t>(length);
}

std::vector<std::string> PlatformListDirectory(const char* path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path);
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        // d_name is relative to the listed directory, not the working directory, so stat needs the
        // joined path. It follows links: a link to a regular file is listed, a dangling one is
        // not.
        const std::string full = std::string(path) + "/" + entry->d_name;
        struct stat st {};
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(entry->d_name);
    }
    closedir(dir);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string PlatformExecutablePath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    // readlink adds no terminator and cuts long paths silently. A result that fills all 4096 bytes
    // may have been cut, so 4095 is the longest one accepted.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof(path))) return std::string();
    return std::string(path, static_cast<size_t>(length));
}

std::string PlatformHomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    const passwd* account = getpwuid(getuid());
    return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

// A Linux program always has the standard output it was started with.
void PlatformUseParentConsole() {}

void PlatformSleepSeconds(double seconds) {
    if (seconds <= 0) return;
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(seconds);
    // 2.5 seconds become tv_sec 2 and tv_nsec 500000000.
    wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
    // An interrupted nanosleep stores the remaining time back into wait, so the loop sleeps only
    // the rest.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {}
}

double PlatformSeconds() {
    using Clock = std::chrono::steady_clock;
    // Set by the first call, which therefore answers nearly 0; later calls count from there.
    static const Clock::time_point origin = Clock::now();
    return std::chrono::duration<double>(Clock::now() - origin).count();
}

// Uses no function-local static, whose guarded initialisation does not belong in a signal handler.
// It counts from another origin than PlatformSeconds, so never subtract one from the other.
double PlatformSignalSafeSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

static void (*StopCallback)() = nullptr;

static void OnStopSignal(int) {
    // The signal may land between a failed call and its errno check, so the interrupted code must
    // find errno unchanged.
    const int saved = errno;
    if (StopCallback) StopCallback();
    errno = saved;
}

void PlatformCatchStopSignals(void (*onStop)()) {
    StopCallback = onStop;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // The handler stays for repeated requests: whether one ends the process
    // is the caller's decision, and falling back to the default action
    // would kill the game before its exit save.
    action.sa_flags = SA_RESTART;
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) sigaction(stop, &action, nullptr);
    // Writing to a closed pipe now fails with EPIPE instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
}

// Skips exit handlers, static destructors and the flush of stdio buffers, which makes it callable
// from a signal handler.
void PlatformExitNow(int code) { _exit(code); }

int64_t PlatformStartProgram(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : 0;
}

bool PlatformStopProgram(int64_t id, double seconds) {
    const pid_t pid = static_cast<pid_t>(id);
    if (pid <= 0 || kill(pid, SIGINT) != 0) return false;
    for (double waited = 0; waited < seconds; waited += 0.02) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        PlatformSleepSeconds(0.02);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

namespace {

int CreateWithMode(const char* path, mode_t mode) {
    int fd;
    do {
        // A new file only: a link planted under the name is never followed.
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

int PlatformCreateFile(const char* path) { return CreateWithMode(path, 0644); }

int PlatformCreatePrivateFile(const char* path) { return CreateWithMode(path, 0600); }

bool PlatformWriteFile(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes also counts as failure; otherwise the loop could spin without
        // progress.
        if (written <= 0) return false;
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

FileKind PlatformFileKind(const char* path) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link is Other. Any failure reads as Missing, not
    // just an absent file.
    if (lstat(path, &st) != 0) return FileKind::Missing;
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    return S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
}

int PlatformOpenRegularFile(const char* path, FileKind& kind, uint64_t& size) {
    size = 0;
    int fd;
    do {
        // Non-blocking, so that a FIFO cannot hold the caller until a writer comes.
        fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Other errors, such as denied permission, answer Regular together with -1, so callers
        // must test the descriptor and not only the kind.
        kind = errno == ENOENT ? FileKind::Missing : errno == EISDIR ? FileKind::Directory : FileKind::Regular;
        return -1;
    }
    struct stat st {};
    // Asking the descriptor instead of the path ensures that the file checked is the file opened.
    // If fstat fails, st is still zeroed and the kind becomes Other.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        kind = S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::Other;
        close(fd);
        return -1;
    }
    kind = FileKind::Regular;
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

long long PlatformReadFile(int fd, void* out, size_t size) {
    ssize_t got;
    do {
        got = read(fd, out, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool PlatformSeekFile(int fd, uint64_t offset) {
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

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
    // New names and renames live in the directory, so syncing the file alone does not make them
    // durable.
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = PlatformSyncFile(fd);
    close(fd);
    return synced;
}

bool PlatformRenameFile(const char* from, const char* to) { return rename(from, to) == 0; }

bool PlatformLinkFile(const char* existing, const char* link) { return ::link(existing, link) == 0; }

// Opens from for a copy without following a link at its name.
static int OpenForCopy(const char* from, uint64_t limit, uint64_t& size, CopyResult& result) {
    int fd;
    do {
        fd = open(from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    struct stat st {};
    result = CopyResult::NotRegular;
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit) {
        if (S_ISREG(st.st_mode)) result = CopyResult::TooLarge;
        close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

CopyResult PlatformCopyRegularFile(const char* from, const char* to, uint64_t limit) {
    uint64_t left = 0;
    CopyResult result;
    const int in = OpenForCopy(from, limit, left, result);
    if (in < 0) return result;
    PlatformRemoveFile(to);
    const int out = PlatformCreateFile(to);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok && left > 0) {
        const long long got = PlatformReadFile(in, buffer, left < sizeof(buffer) ? left : sizeof(buffer));
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = PlatformWriteFile(out, buffer, static_cast<size_t>(got));
        left -= static_cast<uint64_t>(got);
    }
    close(in);
    if (out >= 0 && close(out) != 0) ok = false;
    if (!ok && out >= 0) PlatformRemoveFile(to);
    return ok ? CopyResult::Copied : CopyResult::Failed;
}

std::string PlatformRealPath(const char* path) {
    char* real = realpath(path, nullptr);
    if (real == nullptr) return "";
    std::string text = real;
    std::free(real);
    return text;
}

bool PlatformRemoveFile(const char* path) { return unlink(path) == 0 || errno == ENOENT; }

bool PlatformFileExists(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatformMakeDirectory(const char* path) {
    if (mkdir(path, 0755) == 0) return true;
    // A read-only file system may answer EROFS even where the directory exists.
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
