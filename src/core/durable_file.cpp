#include "core/durable_file.h"

#include <cerrno>
#include <system_error>

#include "core/error_log.h"
#include "core/platform.h"
#include "core/save_notice.h"

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    // A file directly under the root, such as "/options", keeps its slash; cutting at 0 would give
    // an empty path.
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

static bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The system's words for the failure just met, read before anything else
// can change errno.
static std::string SystemReason() { return errno != 0 ? std::generic_category().message(errno) : "unknown cause"; }

// Writes and flushes the temporary file; nullptr, or the stage that failed
// with the system's reason in why.
static const char* WriteTemporary(const std::string& temporary, const ContentWriter& write, std::string& why) {
    errno = 0;
    const int fd = PlatformCreateFile(temporary.c_str());
    if (fd < 0) {
        why = SystemReason();
        return "cannot create the temporary file";
    }
    const char* stage = nullptr;
    if (!write(fd)) {
        stage = "write failed";
    } else if (!PlatformSyncFile(fd)) {
        stage = "flush to disk failed";
    }
    if (stage != nullptr) why = SystemReason();
    if (!PlatformCloseFile(fd) && stage == nullptr) {
        stage = "close failed";
        why = SystemReason();
    }
    return stage;
}

const char* ReplaceFile(const char* path, const ContentWriter& write) {
    const std::string target = path;
    const std::string temporary = target + kTemporarySuffix;
    PlatformRemoveFile(temporary.c_str());
    std::string why;
    const char* stage = WriteTemporary(temporary, write, why);
    if (stage == nullptr && !PlatformRenameFile(temporary.c_str(), target.c_str())) {
        stage = "rename failed";
        why = SystemReason();
    }
    if (stage != nullptr) {
        PlatformRemoveFile(temporary.c_str());
        NoteSaveFailed(target, why);
        return stage;
    }
    NoteSaveDone(target);
    // The rename is done; without this flush a crash could still undo it.
    return PlatformSyncDirectory(DirectoryOf(target).c_str()) ? nullptr : kDirectoryFlushFailed;
}

void RemoveTemporaryFiles(const char* dir, const char* suffix) {
    for (const std::string& name : PlatformListDirectory(dir)) {
        if (!EndsWith(name, suffix)) continue;
        const std::string full = std::string(dir) + "/" + name;
        if (PlatformRemoveFile(full.c_str())) LogInfoText("Removed unfinished save", full.c_str());
    }
}
