// zlib's deflate and inflate the way ship files use them: 1 MiB buffers each
// way, a file written as a series of gzip members (any gzip reader reads the
// series as one stream), and a reader that reports damage where it meets it
// and can pick the stream up again at the next member, so that one damaged
// spot costs the rest of one member, not the rest of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <zlib.h>

#include "core/platform.h"

constexpr unsigned kGzipBufferBytes = 1u << 20;

// A series can close with a record of the caller's: every member's header
// then carries a mark in its extra field, and a last member without
// content carries the record there. Readers that know neither skip both,
// so the series still reads as the plain content; one that knows them can
// tell a series cut between two members from a whole one.
constexpr size_t kGzipClosingBytes = 16;

// Compresses size bytes at default level into the open file descriptor fd,
// which stays open so the caller can still flush it to disk. A new gzip
// member starts at every offset in breaks (ascending, inside the data).
// With closing, the members are marked and the closing member written last.
// False on any write error.
bool GzipWriteMembers(int fd, const uint8_t* data, size_t size, const std::vector<size_t>& breaks,
                      const uint8_t (*closing)[kGzipClosingBytes] = nullptr);

// What a reader met on its way through the file.
struct GzipHealth {
    int badChecksums = 0;    // members whose content disagreed with their trailer
    int brokenMembers = 0;   // members that broke off on bad data, and bytes that were no member
    bool truncated = false;  // the file ended inside a member, or could not be read on
    bool marked = false;     // a member carried the mark of a series that closes
    bool closed = false;     // the last member read carried a closing record
    uint8_t closing[kGzipClosingBytes] = {};  // that record
    uint32_t contentCrc = 0;                  // of all the content read, across members
    uint32_t contentLength = 0;               // its length, modulo 2^32
    bool Clean() const { return badChecksums == 0 && brokenMembers == 0 && !truncated; }
};

// A gzip file opened for reading, read in bounded pieces; closed when the
// reader goes.
class GzipReader {
public:
    GzipReader();
    ~GzipReader();
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    // Opens a regular file without blocking on whatever else the name may
    // be; false, with kind saying what is there, when it cannot be read.
    bool Open(const char* path, FileKind& kind);
    // True for a file that starts like a gzip stream.
    bool IsGzip();
    // Reads up to size bytes; fewer only at the end of the file or at damage.
    size_t Read(void* out, size_t size);
    // True when the last short read stopped at damage rather than the end.
    bool Broken() const { return state_ == State::Broken; }
    // After damage: moves on to the next gzip member in the file. False when
    // none follows; the reader is then at its end.
    bool SkipToNextMember();
    // Called at the end of every member with whether its content matched
    // its trailer, before the read goes on into the next one.
    void OnMemberEnd(std::function<void(bool whole)> call) { memberEnd_ = std::move(call); }
    // Back to the start of the file, for another pass.
    bool Rewind();
    const GzipHealth& Health() const { return health_; }

private:
    enum class State { Header, Body, Trailer, End, Broken };

    bool Fill(size_t want);
    bool Seek(uint64_t offset);
    uint64_t Offset() const { return fileOffset_ + at_; }
    size_t Buffered() const { return end_ - at_; }
    void BreakOff();
    bool SkipHeaderText(size_t& length);
    void ReadExtra(const uint8_t* extra, size_t length);
    void StartMember();
    size_t InflateSome(uint8_t* out, size_t size);
    void FinishMember();

    int fd_ = -1;
    std::vector<uint8_t> in_;
    size_t at_ = 0, end_ = 0;   // unread bytes of in_
    uint64_t fileOffset_ = 0;   // where in_ begins in the file
    uint64_t memberStart_ = 0;  // where the current member's header begins
    uint64_t searchFrom_ = 0;   // where the search for the next member starts after damage
    bool eof_ = false;
    z_stream zlib_{};
    bool zlibReady_ = false;
    uint32_t crc_ = 0, length_ = 0;  // of the current member's content so far
    State state_ = State::Header;
    GzipHealth health_;
    std::function<void(bool)> memberEnd_;
};
