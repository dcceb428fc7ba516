/*
 * Decodes PNG and TGA files into memory the caller owns, and encodes RGB pixels as a PNG. On the
 * PNG side the outer functions own the file, the libpng structures and the row-pointer list, while
 * small inner functions make the libpng calls that may jump on error. A jump therefore ends as a
 * false return, and the outer function still releases what it holds. Sizes are checked before
 * pixels are stored, and a failed read may leave the buffer partly filled.
 */
#include "render/images.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error_log.h"

namespace {

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
};

// libpng reports decoding errors by jumping back here. Nothing with a
// destructor lives in these frames.
bool ReadPngHeader(png_structp png, png_infop info, FILE* file, PngHeader* header) {
    // setjmp answers 0 when first called and non-zero when libpng jumps back. The pixel step sets
    // its own jump point, because this one is dead once the function returns.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    // ReadPng has already consumed the 8 signature bytes, so libpng must be told not to expect
    // them.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    int colourType = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &colourType, nullptr, nullptr, nullptr);
    return true;
}

// Every colour type comes out as 8-bit RGBA: grey is spread to RGB, a
// missing alpha is filled with 255, transparency chunks become alpha.
bool ReadPngPixels(png_structp png, png_infop info, png_bytep* rows, png_uint_32 width) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_expand(png);
    png_set_packing(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers are spaced width * 4 bytes apart, so any other row size after the
    // conversions would make rows overlap or run past the buffer.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// Checks the header against the buffer, then points one row at each width * 4 bytes of it. The
// caller keeps ownership of file, png and info on every return.
int DecodePng(png_structp png, png_infop info, FILE* file, uint8_t* buffer, size_t bufferBytes) {
    PngHeader header{};
    if (!ReadPngHeader(png, info, file, &header)) return LogError("PNG IO error");
    if (header.bitDepth > 8) return LogError("PNG images with 16-bit channels are not supported");
    // The arithmetic is 64-bit so that large header dimensions don't wrap and pass the check. A
    // 300 x 142 image has rows of 1200 bytes and needs 170,400 in all.
    const uint64_t rowBytes = static_cast<uint64_t>(header.width) * 4;
    if (header.height == 0 || rowBytes * header.height > bufferBytes) {
        return LogError("PNG image is larger than its buffer");
    }
    png_bytep* rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * header.height));
    if (!rows) return LogError("PNG IO error");
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = buffer + rowBytes * y;
    const bool read = ReadPngPixels(png, info, rows, header.width);
    // ReadPngPixels catches the jump itself, so this line is reached after a decoding error too.
    std::free(rows);
    return read ? 1 : LogError("PNG IO error");
}

}  // namespace

int ReadPng(uint8_t* buffer, size_t bufferBytes, const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return LogError("Unable to open png file");
    png_byte signature[8] = {};
    // A file shorter than 8 bytes takes the same silent exit as one with another signature.
    if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(file);
        return 0;
    }
    // With no error handlers given, libpng uses its default one, which performs the jump the inner
    // functions wait for.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        std::fclose(file);
        return LogError("Cannot create png Read Struct. PNG Library error?");
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        return LogError("Cannot create png Info Struct. PNG Library error?");
    }
    const int result = DecodePng(png, info, file, buffer, bufferBytes);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return result;
}

// Reads the 18 header bytes in two parts. Width, height and bits per pixel come from the second
// part; the first 12 bytes are read but not examined.
int ReadTga(uint8_t* buffer, size_t bufferBytes, const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return LogError("Unable to open tga file");
    uint8_t header[12];
    uint8_t shape[6];
    int result = 0;
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        result = LogError("Unable to read tga header");
    } else if (std::fread(shape, 1, sizeof shape, file) != sizeof shape) {
        result = LogError("Unable to read more of tga header");
    } else if (shape[4] != 24 && shape[4] != 32) {
        result = LogError("Wrong TGA bits per pixel. I need 24 or 32.");
    } else {
        // Both dimensions are stored low byte first: bytes 44 and 1 give 44 + 256 = 300.
        const size_t width = shape[0] | (shape[1] << 8);
        const size_t height = shape[2] | (shape[3] << 8);
        const size_t pixelBytes = shape[4] / 8;
        const size_t bytes = width * height * pixelBytes;
        if (bytes > bufferBytes) {
            result = LogError("TGA image is larger than its buffer");
        } else if (std::fread(buffer, 1, bytes, file) != bytes) {
            result = LogError("Cannot read in image data");
        } else {
            // Steps by whole pixels, so a fourth byte stays where it is: 10, 20, 30, 255 becomes
            // 30, 20, 10, 255.
            for (size_t i = 0; i + 2 < bytes; i += pixelBytes) {
                const uint8_t first = buffer[i];
                buffer[i] = buffer[i + 2];
                buffer[i + 2] = first;
            }
            result = 1;
        }
    }
    std::fclose(file);
    return result;
}

namespace {

// libpng reports write errors by jumping back here; nothing with a
// destructor lives in this frame.
bool EncodePngRgb(png_structp png, png_infop info, FILE* file, png_bytep* rows, uint32_t width, uint32_t height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

namespace {

int ReportUnwritten(const char* path) {
    const std::string line = std::string("Unable to write image ") + path;
    return LogWarning(line.c_str());
}

}  // namespace

int WritePngRgb(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return ReportUnwritten(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr) {
        // The vector lives here and not in EncodePngRgb, since a jump out of libpng must not skip
        // its destructor.
        std::vector<png_bytep> rows(height);
        for (uint32_t y = 0; y < height; ++y) {
            rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * 3);
        }
        written = EncodePngRgb(png, info, file, rows.data(), width, height);
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // fclose comes first in the condition so that the file is closed even after a failed encode.
    // Buffered data may be written only now, so its result counts as well.
    written = std::fclose(file) == 0 && written;
    if (written) return 1;
    std::remove(path);
    return ReportUnwritten(path);
}
