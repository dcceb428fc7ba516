// zlib's gzip streams the way ship files use them: a 1 MiB buffer each way,
// and the errors zlib reports late (only at gzclose, or only through
// gzerror after a short read) brought out where the caller can act on them.
#pragma once

#include <cstddef>

#include <zlib.h>

constexpr unsigned kGzipBufferBytes = 1u << 20;

// Compresses size bytes at default level into the open file descriptor fd,
// which stays open so the caller can still flush it to disk. False on any
// write error, one that shows only when the stream is closed included.
bool GzipWriteDescriptor(int fd, const void* data, size_t size);

// How a read stream ended.
enum class GzipEnd {
    Clean,      // the whole stream, trailer and checksum included
    Truncated,  // the file stopped inside the stream
    Corrupt,    // bad compressed data or checksum
};

// A gzip file opened for reading; closed when the reader goes.
class GzipReader {
public:
    GzipReader() = default;
    ~GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // False when the file cannot be opened.
    bool Open(const char* path);
    // False for a file that is not a gzip stream: zlib would hand its bytes
    // through unchanged.
    bool IsGzip();
    // Reads up to size bytes; fewer only at the end of the stream or where it
    // broke off.
    size_t Read(void* out, size_t size);
    // Closes the stream and tells how it ended.
    GzipEnd Close();

private:
    gzFile file_ = nullptr;
    GzipEnd end_ = GzipEnd::Clean;
};
