// Replacing a file so that a crash, a full disk or a read-only directory
// never costs its last good content: the new content goes to a temporary
// file beside it, reaches the disk, and only then takes the old name. The
// previous file is kept beside it as a backup.
#pragma once

#include <cstddef>
#include <string>

constexpr const char* kTemporarySuffix = ".tmp";
constexpr const char* kBackupSuffix = ".bak";

// Writes size bytes, gzip-compressed, to path through path + ".tmp": the file
// is flushed to disk, the old file is linked to path + ".bak", the new one is
// renamed over it and the directory is flushed so the rename holds. On failure the temporary
// file is removed, path keeps its old content, a warning names the stage,
// and the answer is false.
bool ReplaceWithGzipFile(const char* path, const void* data, size_t size);

// Removes what an interrupted replacement left in dir: every file whose name
// ends with suffix (a temporary file is never read back).
void RemoveTemporaryFiles(const char* dir, const char* suffix);

// The directory part of a path, "." when it has none.
std::string DirectoryOf(const std::string& path);
