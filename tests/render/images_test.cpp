/*
 * The tests write small PNG and TGA files, read them back with ReadPng and ReadTga and compare the
 * result code, the pixels and the error log. PNGs go through libpng in WritePng, while TgaFile
 * assembles its header byte by byte. The readers answer 1 for a picture and 0 for a refusal, which
 * in nearly all cases also leaves a log line. Buffers filled with 0xee show whether a reader wrote
 * where it should not have.
 */
#include "render/images.h"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

struct PngImage {
    int width;
    int height;
    int bitDepth;
    int colourType;
    std::vector<uint8_t> samples;  // rows back to back, as libpng writes them
};

// The ASSERT leaves only this helper when the file cannot be opened; the calling test carries on
// and fails at its read.
void WritePng(const std::string& path, const PngImage& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores 16-bit samples high byte first, so libpng is told to swap ours. The call has to
    // follow png_write_info, because it alters the rows and not the header.
    if (image.bitDepth == 16) png_set_swap(png);
    // The stride comes from the data, which lets packed rows work: four two-bit pixels are one
    // byte. The height must not be zero and must divide the sample count evenly.
    const size_t rowBytes = image.samples.size() / image.height;
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.samples.data() + rowBytes * y);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // libpng does not close a stream given to png_init_io. Closing also flushes the last bytes,
    // which the reader needs when it opens the file by name.
    std::fclose(file);
}

class ImageReaders : public ::testing::Test {
protected:
    void SetUp() override { ErrorLogInit(); }
    TempDir dir;
};

struct PngCase {
    const char* name;
    PngImage image;
    std::vector<uint8_t> expected;
};

TEST_F(ImageReaders, PngComesOutAsRgbaRowsInFileOrder) {
    // Missing alpha becomes 255 and grey is copied into all three colours. The two-bit byte 0x1b
    // is 00 01 10 11, so its pixels are 0, 1, 2 and 3 times 85: 0, 85, 170, 255.
    const PngCase cases[] = {
        {"rgb", {2, 1, 8, PNG_COLOR_TYPE_RGB, {10, 20, 30, 40, 50, 60}}, {10, 20, 30, 255, 40, 50, 60, 255}},
        {"grey alpha", {1, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {7, 200}}, {7, 7, 7, 200}},
        {"grey", {1, 2, 8, PNG_COLOR_TYPE_GRAY, {9, 250}}, {9, 9, 9, 255, 250, 250, 250, 255}},
        {"rgba", {1, 1, 8, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 4}}, {1, 2, 3, 4}},
        {"two-bit grey",
         {4, 1, 2, PNG_COLOR_TYPE_GRAY, {0x1b}},
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        WritePng("image.png", c.image);
        // Four spare bytes follow the image, but ReadPng is told only the exact size, so a write
        // past it lands on 0xee and not outside the vector.
        std::vector<uint8_t> buffer(c.expected.size() + 4, 0xee);
        EXPECT_EQ(ReadPng(buffer.data(), c.expected.size(), "image.png"), 1);
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.expected.size()), c.expected);
        EXPECT_EQ(buffer[c.expected.size()], 0xee) << "wrote past the image";
    }
}

TEST_F(ImageReaders, PngThatWouldOverrunOrCannotBeReadIsRefused) {
    struct Refusal {
        const char* name;
        PngImage image;
        size_t bufferBytes;
        const char* line;
    };
    // The size that counts is the RGBA one: 4 x 4 x 4 = 64 bytes do not fit in 63, although the
    // file holds just 48 bytes of RGB. The 16-bit pixel has ample room, so only its depth can
    // refuse it.
    const Refusal cases[] = {
        {"larger than the buffer",
         {4, 4, 8, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(48, 1)},
         63,
         "*ERR: PNG image is larger than its buffer"},
        {"16-bit channels",
         {1, 1, 16, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(6, 1)},
         64,
         "*ERR: PNG images with 16-bit channels are not supported"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        WritePng("image.png", c.image);
        std::vector<uint8_t> buffer(c.bufferBytes, 0xee);
        EXPECT_EQ(ReadPng(buffer.data(), buffer.size(), "image.png"), 0);
        EXPECT_TRUE(ErrorLogContains(c.line));
        EXPECT_EQ(buffer, std::vector<uint8_t>(c.bufferBytes, 0xee));
    }
}

TEST_F(ImageReaders, TruncatedPngIsAnIoError) {
    WritePng("whole.png", {64, 64, 8, PNG_COLOR_TYPE_RGB, std::vector<uint8_t>(64 * 64 * 3, 0)});
    const std::string whole = dir.ReadFile("whole.png");
    dir.WriteFile("cut.png", whole.substr(0, whole.size() / 2));
    // Room for the full RGBA picture, so the refusal can only come from the missing half of the
    // file.
    std::vector<uint8_t> buffer(64 * 64 * 4);
    EXPECT_EQ(ReadPng(buffer.data(), buffer.size(), "cut.png"), 0);
    EXPECT_TRUE(ErrorLogContains("*ERR: PNG IO error"));
}

TEST_F(ImageReaders, NotAPngAnswersZeroSilentlyAndMissingFileIsLogged) {
    dir.WriteFile("text.png", "just some words, long enough to fill a signature");
    uint8_t buffer[16] = {};
    const size_t linesBefore = ErrorLogLines().size();
    EXPECT_EQ(ReadPng(buffer, sizeof buffer, "text.png"), 0);
    EXPECT_EQ(ErrorLogLines().size(), linesBefore);
    EXPECT_EQ(ReadPng(buffer, sizeof buffer, "missing.png"), 0);
    EXPECT_TRUE(ErrorLogContains("*ERR: Unable to open png file"));
}

// Builds an 18-byte header with twelve zero bytes first, then width and height low byte first: a
// width of 300 is stored as 0x2c, 0x01.
std::string TgaFile(int width, int height, int bits, const std::string& pixels) {
    std::string file(12, '\0');
    file += static_cast<char>(width & 0xff);
    file += static_cast<char>(width >> 8);
    file += static_cast<char>(height & 0xff);
    file += static_cast<char>(height >> 8);
    file += static_cast<char>(bits);
    file += '\0';
    return file + pixels;
}

TEST_F(ImageReaders, TgaSwapsRedAndBlueOfEveryPixel) {
    // The escapes are octal, so the last byte is 8. Alpha stays in place while the first and third
    // bytes trade places; 24-bit pixels remain three bytes long.
    dir.WriteFile("a.tga", TgaFile(2, 1, 32, std::string("\1\2\3\4\5\6\7\10", 8)));
    dir.WriteFile("b.tga", TgaFile(1, 2, 24, std::string("\1\2\3\4\5\6", 6)));
    uint8_t buffer[8] = {};
    EXPECT_EQ(ReadTga(buffer, sizeof buffer, "a.tga"), 1);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_EQ(ReadTga(buffer, sizeof buffer, "b.tga"), 1);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST_F(ImageReaders, BadTgaIsRefusedWithItsReason) {
    struct Refusal {
        const char* name;
        std::string file;
        size_t bufferBytes;
        const char* line;
    };
    // Each file fails at a different stage: 7 bytes end inside the first twelve, 15 inside the
    // remaining six, 11 pixel bytes fall short of 2 x 2 x 3 = 12, and 3 x 3 x 4 = 36 exceeds a
    // 35-byte buffer.
    const Refusal cases[] = {
        {"missing", "", 16, "*ERR: Unable to open tga file"},
        {"short header", std::string(7, '\0'), 16, "*ERR: Unable to read tga header"},
        {"short shape", std::string(15, '\0'), 16, "*ERR: Unable to read more of tga header"},
        {"16 bits", TgaFile(1, 1, 16, "\1\2"), 16, "*ERR: Wrong TGA bits per pixel. I need 24 or 32."},
        {"short pixels", TgaFile(2, 2, 24, std::string(11, '\1')), 16, "*ERR: Cannot read in image data"},
        {"larger than the buffer", TgaFile(3, 3, 32, std::string(36, '\1')), 35,
         "*ERR: TGA image is larger than its buffer"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty content stands for a file that does not exist: nothing is written and the read
        // asks for a name no case creates.
        if (!c.file.empty()) dir.WriteFile("bad.tga", c.file);
        std::vector<uint8_t> buffer(c.bufferBytes, 0xee);
        EXPECT_EQ(ReadTga(buffer.data(), buffer.size(), c.file.empty() ? "none.tga" : "bad.tga"), 0);
        EXPECT_TRUE(ErrorLogContains(c.line));
    }
}

}  // namespace
