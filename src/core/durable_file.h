// Replacing a file so that a crash, a full disk or a read-only directory
// never costs its last good content: the new content goes to a temporary
// file beside it, reaches the disk, and only then takes the old name.
// Until the rename, the disk holds the old file and the new one: room for
// two copies is all a replacement needs.
#pragma once

#include <functional>
#include <string>

constexpr const char* kTemporarySuffix = ".tmp";

// Writes the whole content into an open descriptor; false when a write failed.
using ContentWriter = std::function<bool(int fd)>;

// Writes path through path + ".tmp": the content is written and flushed to
// disk, renamed over path, and the directory is flushed so the rename
// holds. Answers nullptr on success; otherwise the stage that failed ("write
// failed", ...), with the temporary file removed and path untouched, except
// when only the last flush of the directory failed (then path already holds
// the new content and the answer is a warning of its own). A failure stays
// on the save notices (save_notice.h), with the system's reason ("No space
// left on device"), until path is replaced again.
const char* ReplaceFile(const char* path, const ContentWriter& write);

// The stage ReplaceFile answers when everything but the directory flush worked.
constexpr const char* kDirectoryFlushFailed = "flushing the directory failed";

// Removes what an interrupted replacement left in dir: every file whose name
// ends with suffix (a temporary file is never read back).
void RemoveTemporaryFiles(const char* dir, const char* suffix);

// The directory part of a path, "." when it has none.
std::string DirectoryOf(const std::string& path);
