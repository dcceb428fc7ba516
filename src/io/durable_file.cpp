/*
 * Saves a file by writing a compressed temporary beside it, linking the old file as a backup and
 * renaming the temporary over the target. Each step runs after the one before it has succeeded,
 * except that a failed backup or directory flush is merely logged.
 */
#include "io/durable_file.h"

#include "core/error_log.h"
#include "core/platform.h"
#include "io/gzip_stream.h"

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    // For a file directly under the root, such as "/a", the slash itself is the directory; cutting
    // it off would leave an empty path.
    if (slash == 0) return path.substr(0, 1);
    return path.substr(0, slash);
}

static bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

static bool FailSave(const std::string& path, const std::string& temporary, const char* stage) {
    PlatformRemoveFile(temporary.c_str());
    const std::string text =
        "Could not save " + path + " (" + stage + "); the previous file is kept";
    return LogWarning(text.c_str());
}

// Writes and flushes the temporary file; false names its stage.
static const char* WriteTemporary(const std::string& temporary, const void* data, size_t size) {
    const int fd = PlatformCreateFile(temporary.c_str());
    if (fd < 0) return "cannot create the temporary file";
    // Null means no failure so far; the caller takes any text as the stage that failed.
    const char* stage = nullptr;
    if (!GzipWriteDescriptor(fd, data, size)) {
        stage = "write failed";
    } else if (!PlatformSyncFile(fd)) {
        stage = "flush to disk failed";
    }
    // The close runs even after a failed write so the descriptor is released, but its own failure
    // does not replace an earlier stage.
    if (!PlatformCloseFile(fd) && stage == nullptr) stage = "close failed";
    return stage;
}

// The old file stays reachable as the backup; a hard link costs no space,
// so even a full disk keeps it.
static void KeepBackup(const std::string& path) {
    if (!PlatformFileExists(path.c_str())) return;
    const std::string backup = path + kBackupSuffix;
    // A hard link cannot be made over an existing name, so the older backup has to go first.
    PlatformRemoveFile(backup.c_str());
    if (!PlatformLinkFile(path.c_str(), backup.c_str())) {
        LogWarning(("Could not keep the previous file as " + backup).c_str());
    }
}

bool ReplaceWithGzipFile(const char* path, const void* data, size_t size) {
    const std::string target = path;
    const std::string temporary = target + kTemporarySuffix;
    const std::string directory = DirectoryOf(target);
    PlatformRemoveFile(temporary.c_str());
    if (const char* stage = WriteTemporary(temporary, data, size)) {
        return FailSave(target, temporary, stage);
    }
    // This has to sit between the flush and the rename: earlier, a failed write would already have
    // replaced the backup; later, the target would name the new content.
    KeepBackup(target);
    if (!PlatformRenameFile(temporary.c_str(), target.c_str())) {
        return FailSave(target, temporary, "rename failed");
    }
    // The rename is done; without this flush a crash could still undo it.
    if (!PlatformSyncDirectory(directory.c_str())) {
        // The new content already has the target's name, so this is a warning and the save still
        // counts as done.
        LogWarning(("Could not flush the directory of " + target + " to disk").c_str());
    }
    return true;
}

void RemoveTemporaryFiles(const char* dir, const char* suffix) {
    for (const std::string& name : PlatformListDirectory(dir)) {
        if (!EndsWith(name, suffix)) continue;
        const std::string full = std::string(dir) + "/" + name;
        if (PlatformRemoveFile(full.c_str())) LogInfoText("Removed unfinished save", full.c_str());
    }
}
