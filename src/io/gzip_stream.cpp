#include "io/gzip_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// deflate and inflate count in unsigned ints.
constexpr size_t kLargestCall = UINT_MAX / 2;
// Window bits asking zlib for a gzip wrapper, and for raw deflate data.
constexpr int kGzipWindow = 15 + 16;
constexpr int kRawWindow = -15;
constexpr size_t kGzipHeaderBytes = 10;
constexpr size_t kGzipTrailerBytes = 8;
// Header flags.
constexpr uint8_t kHeaderCrc = 2, kExtra = 4, kFileName = 8, kComment = 16, kReservedFlags = 0xe0;
// The extra field's subfields: an id of two bytes and a length of two.
constexpr size_t kSubfieldHead = 4;
constexpr uint8_t kMarkId[2] = {'Q', 'M'};
constexpr uint8_t kClosingId[2] = {'Q', 'E'};
// Unknown operating system: the same bytes whichever system wrote them.
constexpr int kAnySystem = 255;

// Gzip stores its trailer numbers lowest byte first: 01 02 00 00 reads as 513.
uint32_t ReadLong(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Looks at four bytes, so the caller must have that many readable.
bool StartsMember(const uint8_t* bytes) {
    return bytes[0] == 0x1f && bytes[1] == 0x8b && bytes[2] == Z_DEFLATED && (bytes[3] & kReservedFlags) == 0;
}

// Compresses one member's bytes, writing whenever the output buffer fills.
bool DeflateMember(z_stream& zlib, const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t& used, int fd) {
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        const size_t part = std::min(size, kLargestCall);
        zlib.next_in = const_cast<Bytef*>(data);
        zlib.avail_in = static_cast<uInt>(part);
        zlib.next_out = out.data() + used;
        zlib.avail_out = static_cast<uInt>(out.size() - used);
        // Z_FINISH may be given only when this call sees all the remaining input; with more to
        // come it would end the member early.
        result = deflate(&zlib, part == size ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) return false;
        const size_t taken = part - zlib.avail_in;
        data += taken;
        size -= taken;
        used = out.size() - zlib.avail_out;
        // Emptying a full buffer here gives the next deflate call room to go on. Otherwise the
        // bytes stay, and the next member is appended behind them.
        if (used == out.size()) {
            if (!PlatformWriteFile(fd, out.data(), used)) return false;
            used = 0;
        }
    }
    // The reset keeps zlib's memory and settings for the next member.
    return deflateReset(&zlib) == Z_OK;
}

// The header the next member gets: extra holds its one subfield.
struct MemberHeader {
    gz_header header{};
    uint8_t extra[kSubfieldHead + kGzipClosingBytes] = {};

    explicit MemberHeader(const uint8_t (*closing)[kGzipClosingBytes]) {
        const uint8_t* id = closing != nullptr ? kClosingId : kMarkId;
        const size_t length = closing != nullptr ? kGzipClosingBytes : 0;
        extra[0] = id[0];
        extra[1] = id[1];
        extra[2] = static_cast<uint8_t>(length);
        if (closing != nullptr) std::memcpy(extra + kSubfieldHead, *closing, length);
        header.os = kAnySystem;
        header.extra = extra;
        header.extra_len = static_cast<uInt>(kSubfieldHead + length);
    }
};

// The mark goes into a member's header before its first byte is compressed.
bool Mark(z_stream& zlib, MemberHeader* header) {
    return header == nullptr || deflateSetHeader(&zlib, &header->header) == Z_OK;
}

}  // namespace

bool GzipWriteMembers(int fd, const uint8_t* data, size_t size, const std::vector<size_t>& breaks,
                      const uint8_t (*closing)[kGzipClosingBytes]) {
    z_stream zlib{};
    if (deflateInit2(&zlib, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    MemberHeader mark(nullptr), last(closing);
    MemberHeader* marked = closing != nullptr ? &mark : nullptr;
    std::vector<uint8_t> out(kGzipBufferBytes);
    size_t used = 0;
    size_t from = 0;
    bool ok = true;
    for (size_t i = 0; ok && from < size; ++i) {
        const size_t to = i < breaks.size() ? std::clamp(breaks[i], from, size) : size;
        ok = to == from || (Mark(zlib, marked) && DeflateMember(zlib, data + from, to - from, out, used, fd));
        from = to;
    }
    if (ok && size == 0 && closing == nullptr) ok = DeflateMember(zlib, data, 0, out, used, fd);
    if (ok && closing != nullptr) ok = Mark(zlib, &last) && DeflateMember(zlib, data, 0, out, used, fd);
    deflateEnd(&zlib);
    return ok && PlatformWriteFile(fd, out.data(), used);
}

GzipReader::GzipReader() : in_(kGzipBufferBytes) {}

GzipReader::~GzipReader() {
    if (zlibReady_) inflateEnd(&zlib_);
    if (fd_ >= 0) PlatformCloseFile(fd_);
}

bool GzipReader::Open(const char* path, FileKind& kind) {
    uint64_t size = 0;
    fd_ = PlatformOpenRegularFile(path, kind, size);
    if (fd_ < 0) return false;
    zlibReady_ = inflateInit2(&zlib_, kRawWindow) == Z_OK;
    return zlibReady_;
}

bool GzipReader::Seek(uint64_t offset) {
    if (fd_ < 0 || !PlatformSeekFile(fd_, offset)) return false;
    // The buffered bytes belong to the old position and are dropped, and eof_ is cleared so that
    // Fill reads again.
    at_ = end_ = 0;
    fileOffset_ = offset;
    eof_ = false;
    return true;
}

bool GzipReader::Rewind() {
    if (!Seek(0)) return false;
    // zlib needs no reset here because StartMember resets it for each member.
    state_ = State::Header;
    health_ = GzipHealth{};
    return true;
}

// Makes at least want bytes readable at at_; false when the file ends (or
// cannot be read) first.
bool GzipReader::Fill(size_t want) {
    if (Buffered() >= want) return true;
    // Refused without setting eof_, which is how StartMember tells an oversized header from the
    // end of the file.
    if (want > in_.size()) return false;
    // Moves the unread bytes to the front, so pointers into in_ are stale after a Fill. With at_
    // at 1000 and end_ at 1003, three bytes move to 0 and fileOffset_ grows by 1000, leaving
    // Offset() unchanged.
    std::memmove(in_.data(), in_.data() + at_, Buffered());
    fileOffset_ += at_;
    end_ -= at_;
    at_ = 0;
    while (!eof_ && end_ < want) {
        const long long got = PlatformReadFile(fd_, in_.data() + end_, in_.size() - end_);
        if (got <= 0) eof_ = true;
        else end_ += static_cast<size_t>(got);
    }
    return end_ >= want;
}

bool GzipReader::IsGzip() { return Fill(2) && in_[at_] == 0x1f && in_[at_ + 1] == 0x8b; }

void GzipReader::BreakOff() {
    ++health_.brokenMembers;
    state_ = State::Broken;
}

// Steps over a zero-terminated header text starting at offset length.
bool GzipReader::SkipHeaderText(size_t& length) {
    for (;;) {
        // Recomputed on each round because Fill may move the buffer; length counts from at_ and
        // stays valid.
        const uint8_t* start = in_.data() + at_ + length;
        const void* zero = std::memchr(start, 0, Buffered() - length);
        if (zero != nullptr) {
            length += static_cast<size_t>(static_cast<const uint8_t*>(zero) - start) + 1;
            return true;
        }
        if (!Fill(Buffered() + 1)) return false;
    }
}

void GzipReader::ReadExtra(const uint8_t* extra, size_t length) {
    for (size_t at = 0; at + kSubfieldHead <= length;) {
        const uint8_t* field = extra + at;
        const size_t size = field[2] | field[3] << 8;
        if (at + kSubfieldHead + size > length) return;
        const bool mark = field[0] == kMarkId[0] && field[1] == kMarkId[1];
        const bool closing = field[0] == kClosingId[0] && field[1] == kClosingId[1];
        health_.marked = health_.marked || mark || closing;
        if (closing && size == kGzipClosingBytes) {
            health_.closed = true;
            std::memcpy(health_.closing, field + kSubfieldHead, kGzipClosingBytes);
        }
        at += kSubfieldHead + size;
    }
}

void GzipReader::StartMember() {
    if (!Fill(1)) {
        state_ = State::End;  // the file ends between members
        return;
    }
    if (!Fill(kGzipHeaderBytes)) {
        health_.truncated = true;
        state_ = State::End;
        return;
    }
    const uint8_t flags = in_[at_ + 3];
    searchFrom_ = Offset() + 1;
    if (!StartsMember(in_.data() + at_)) {
        BreakOff();
        return;
    }
    memberStart_ = Offset();
    searchFrom_ = memberStart_ + 1;
    size_t length = kGzipHeaderBytes;
    bool whole = true;
    if (flags & kExtra) {
        whole = Fill(length + 2);
        if (whole) length += 2 + (in_[at_ + length] | in_[at_ + length + 1] << 8);
    }
    if (whole && (flags & kFileName)) whole = SkipHeaderText(length);
    if (whole && (flags & kComment)) whole = SkipHeaderText(length);
    if (whole && (flags & kHeaderCrc)) length += 2;
    if (!whole || !Fill(length)) {
        // Too long to be a header, or the file ends in it.
        health_.truncated = eof_;
        if (eof_) state_ = State::End;
        else BreakOff();
        return;
    }
    health_.closed = false;  // only the last member may close the series
    if (flags & kExtra) ReadExtra(in_.data() + at_ + kGzipHeaderBytes + 2, in_[at_ + 10] | in_[at_ + 11] << 8);
    at_ += length;
    inflateReset(&zlib_);
    crc_ = crc32(0, nullptr, 0);
    length_ = 0;
    state_ = State::Body;
}

size_t GzipReader::InflateSome(uint8_t* out, size_t size) {
    if (Buffered() == 0 && !Fill(1)) {
        health_.truncated = true;
        state_ = State::End;
        return 0;
    }
    const size_t room = std::min(size, kLargestCall);
    zlib_.next_in = in_.data() + at_;
    zlib_.avail_in = static_cast<uInt>(Buffered());
    zlib_.next_out = out;
    zlib_.avail_out = static_cast<uInt>(room);
    const int result = inflate(&zlib_, Z_NO_FLUSH);
    const size_t produced = room - zlib_.avail_out;
    const size_t taken = Buffered() - zlib_.avail_in;
    at_ += taken;
    crc_ = crc32(crc_, out, static_cast<uInt>(produced));
    length_ += static_cast<uint32_t>(produced);
    health_.contentCrc = static_cast<uint32_t>(crc32(health_.contentCrc, out, static_cast<uInt>(produced)));
    health_.contentLength += static_cast<uint32_t>(produced);
    if (result == Z_STREAM_END) state_ = State::Trailer;
    else if (result != Z_OK && result != Z_BUF_ERROR) BreakOff();
    else if (produced == 0 && taken == 0 && !Fill(Buffered() + 1)) {
        health_.truncated = true;
        state_ = State::End;
    }
    return produced;
}

void GzipReader::FinishMember() {
    if (!Fill(kGzipTrailerBytes)) {
        health_.truncated = true;
        state_ = State::End;
        return;
    }
    const uint8_t* trailer = in_.data() + at_;
    const bool whole = ReadLong(trailer) == crc_ && ReadLong(trailer + 4) == length_;
    at_ += kGzipTrailerBytes;
    state_ = State::Header;
    if (!whole) {
        // Its end may be misread too, and the next member begin inside what
        // it took: the reader stops here and the search starts in it.
        ++health_.badChecksums;
        // searchFrom_ still points just behind this member's header, so the search covers the
        // bytes it consumed.
        state_ = State::Broken;
    }
    // Members that break off or are cut short do not reach this call.
    if (memberEnd_) memberEnd_(whole);
}

size_t GzipReader::Read(void* out, size_t size) {
    uint8_t* at = static_cast<uint8_t*>(out);
    size_t done = 0;
    // A request filled exactly at the end of a member's content leaves its trailer unchecked until
    // the next Read.
    while (done < size) {
        if (state_ == State::Header) StartMember();
        else if (state_ == State::Body) done += InflateSome(at + done, size - done);
        else if (state_ == State::Trailer) FinishMember();
        else break;
    }
    return done;
}

bool GzipReader::SkipToNextMember() {
    if (state_ != State::Broken || !Seek(searchFrom_)) return false;
    for (;;) {
        for (size_t i = at_; i + 4 <= end_; ++i) {
            if (StartsMember(in_.data() + i)) {
                at_ = i;
                state_ = State::Header;
                // Four matching bytes can also occur by chance inside compressed data; StartMember
                // and inflate then judge the candidate, and a further search starts behind it.
                return true;
            }
        }
        // Keep the last three bytes: a header may straddle the refill.
        at_ = std::max(at_, end_ >= 3 ? end_ - 3 : 0);
        if (!Fill(Buffered() + 1)) {
            state_ = State::End;
            return false;
        }
    }
}
