/* Fault injection for the campaign: LD_PRELOAD this and set QUARNEL_EIO to
 * "write", "fsync" or "rename"; that call then fails with EIO for files
 * whose name ends in ".tmp" (for rename: the new file taking its place), as
 * a failing disk would make it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char tracked[4096];

static int Wants(const char* call) {
    const char* want = getenv("QUARNEL_EIO");
    return want != NULL && strcmp(want, call) == 0;
}

static int EndsWith(const char* path, const char* end) {
    size_t n = strlen(path), m = strlen(end);
    return n > m && strcmp(path + n - m, end) == 0;
}

static int EndsTmp(const char* path) { return EndsWith(path, ".tmp"); }

int open(const char* path, int flags, ...) {
    static int (*real)(const char*, int, ...);
    if (!real) real = dlsym(RTLD_NEXT, "open");
    va_list args;
    va_start(args, flags);
    int mode = (flags & O_CREAT) ? va_arg(args, int) : 0;
    va_end(args);
    int fd = real(path, flags, mode);
    if (fd >= 0 && fd < (int)sizeof(tracked)) tracked[fd] = EndsTmp(path);
    return fd;
}

ssize_t write(int fd, const void* bytes, size_t size) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = dlsym(RTLD_NEXT, "write");
    if (fd >= 0 && fd < (int)sizeof(tracked) && tracked[fd] && Wants("write")) {
        errno = EIO;
        return -1;
    }
    return real(fd, bytes, size);
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = dlsym(RTLD_NEXT, "fsync");
    if (fd >= 0 && fd < (int)sizeof(tracked) && tracked[fd] && Wants("fsync")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = dlsym(RTLD_NEXT, "rename");
    if (EndsWith(from, ".sts.tmp") && Wants("rename")) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
}
