#include "io/gzip_stream.h"

#include <algorithm>
#include <climits>

#include "core/platform.h"

// gzread and gzwrite take an unsigned count and answer an int.
constexpr size_t kLargestCall = INT_MAX / 2;

bool GzipWriteDescriptor(int fd, const void* data, size_t size) {
    // gzclose closes its descriptor; a duplicate keeps fd open for the flush.
    const int own = PlatformDuplicateFile(fd);
    if (own < 0) return false;
    gzFile file = gzdopen(own, "wb");
    if (file == nullptr) {
        PlatformCloseFile(own);
        return false;
    }
    bool ok = gzbuffer(file, kGzipBufferBytes) == 0;
    const char* at = static_cast<const char*>(data);
    while (ok && size > 0) {
        const size_t part = std::min(size, kLargestCall);
        ok = gzwrite(file, at, static_cast<unsigned>(part)) == static_cast<int>(part);
        at += part;
        size -= part;
    }
    // The last buffer goes out here; a full disk may show only now.
    const bool closed = gzclose_w(file) == Z_OK;
    return ok && closed;
}

GzipReader::~GzipReader() {
    if (file_ != nullptr) gzclose_r(file_);
}

bool GzipReader::Open(const char* path) {
    file_ = gzopen(path, "rb");
    if (file_ == nullptr) return false;
    // The buffer must be set before the first look at the file.
    gzbuffer(file_, kGzipBufferBytes);
    return true;
}

bool GzipReader::IsGzip() { return gzdirect(file_) == 0; }

static GzipEnd EndFromError(int code) {
    if (code == Z_OK || code == Z_STREAM_END) return GzipEnd::Clean;
    // zlib's word for a stream that stops before its trailer.
    if (code == Z_BUF_ERROR) return GzipEnd::Truncated;
    return GzipEnd::Corrupt;
}

size_t GzipReader::Read(void* out, size_t size) {
    char* at = static_cast<char*>(out);
    size_t done = 0;
    while (done < size && end_ == GzipEnd::Clean) {
        const size_t part = std::min(size - done, kLargestCall);
        const int got = gzread(file_, at + done, static_cast<unsigned>(part));
        if (got > 0) done += static_cast<size_t>(got);
        if (got == static_cast<int>(part)) continue;
        int code = Z_OK;
        gzerror(file_, &code);
        end_ = EndFromError(code);
        if (got <= 0 || end_ == GzipEnd::Clean) break;
    }
    return done;
}

GzipEnd GzipReader::Close() {
    if (file_ == nullptr) return end_;
    const int code = gzclose_r(file_);
    file_ = nullptr;
    if (end_ == GzipEnd::Clean) end_ = EndFromError(code);
    return end_;
}
