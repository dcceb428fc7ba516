#include "io/gzip_stream.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform.h"
#include "io/ship_fixture.h"
#include "support/temp_dir.h"

namespace {

// The bytes GzipWriteMembers makes of text, as one member.
std::string Compressed(const TempDir& dir, const std::string& text) {
    const int fd = PlatformCreateFile("member.gz");
    EXPECT_GE(fd, 0);
    EXPECT_TRUE(GzipWriteMembers(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size(), {}));
    PlatformCloseFile(fd);
    return dir.ReadFile("member.gz");
}

}  // namespace

// After damage the search for the next member reads the file a buffer at a
// time from just past the damaged member's start. A member whose first
// bytes are the last of one buffer and whose rest comes with the refill
// must still be found, however the header splits.
TEST(GzipReader, FindsTheNextMemberWhenItsHeaderIsSplitByTheRefill) {
    TempDir dir;
    const std::string text = "the hull after the damaged part";
    const std::string member = Compressed(dir, text);
    // A header, then a deflate block of the reserved type: inflate stops at once.
    const std::string damaged = std::string("\x1f\x8b\x08\0\0\0\0\0\0\x03\x07", 11);
    for (size_t before : {1u, 2u, 3u}) {
        SCOPED_TRACE("header bytes before the refill: " + std::to_string(before));
        // The search's first buffer starts one byte into the damaged member.
        const size_t memberAt = 1 + kGzipBufferBytes - before;
        std::string file = damaged + std::string(memberAt - damaged.size(), '\0') + member;
        dir.WriteFile("ship.gz", file);
        GzipReader reader;
        FileKind kind;
        ASSERT_TRUE(reader.Open("ship.gz", kind));
        char out[64];
        EXPECT_EQ(reader.Read(out, sizeof out), 0u);
        ASSERT_TRUE(reader.Broken());
        ASSERT_TRUE(reader.SkipToNextMember());
        EXPECT_EQ(std::string(out, reader.Read(out, sizeof out)), text);
        EXPECT_EQ(reader.Health().brokenMembers, 1);
        EXPECT_EQ(reader.Health().badChecksums, 0);
    }
}

// A closed series reads as its plain content with zlib's own reader, and
// ours finds the marks and, in the last member only, the closing record.
TEST(GzipReader, AClosedSeriesReadsAsItsContentAnywhereAndEndsWithItsRecord) {
    TempDir dir;
    const std::string text(40000, 'q');
    uint8_t closing[kGzipClosingBytes];
    for (size_t i = 0; i < kGzipClosingBytes; ++i) closing[i] = static_cast<uint8_t>(i + 1);
    const int fd = PlatformCreateFile("closed.gz");
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(
        GzipWriteMembers(fd, reinterpret_cast<const uint8_t*>(text.data()), text.size(), {10000, 20000}, &closing));
    PlatformCloseFile(fd);
    EXPECT_EQ(GunzipFile("closed.gz"), text);
    const std::string file = dir.ReadFile("closed.gz");
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "without its last member" : "whole");
        dir.WriteFile("read.gz", cut ? file.substr(0, file.rfind("\x1f\x8b\x08")) : file);
        GzipReader reader;
        FileKind kind;
        ASSERT_TRUE(reader.Open("read.gz", kind));
        std::string read(text.size() + 1, '\0');
        EXPECT_EQ(reader.Read(read.data(), read.size()), text.size());
        const GzipHealth& health = reader.Health();
        EXPECT_TRUE(health.Clean());
        EXPECT_TRUE(health.marked);
        EXPECT_EQ(health.closed, !cut);
        if (!cut)
            EXPECT_EQ(std::string(health.closing, health.closing + kGzipClosingBytes),
                      std::string(closing, closing + kGzipClosingBytes));
        EXPECT_EQ(health.contentLength, text.size());
        EXPECT_EQ(health.contentCrc, crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    }
}
