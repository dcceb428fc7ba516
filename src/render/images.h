// The two image readers. Both fill a buffer that the caller owns and sized
// for the image it expects; an image that would not fit is refused, so the
// buffer is never overrun. Neither returns the image's size.
#pragma once

#include <cstddef>
#include <cstdint>

// PNG through libpng: 4 bytes per pixel (red, green, blue, alpha), rows in
// file order. Grey, palette and transparency chunks are expanded; 16-bit
// channels are refused. Answers 1 when read, 0 otherwise; a file that is not
// a PNG answers 0 without a log line, so the caller may try another format.
int ReadPng(uint8_t* buffer, size_t bufferBytes, const char* path);

// Uncompressed true-colour TGA of 24 or 32 bits, pixel data right after the
// 18 header bytes: the pixels as stored with the first and third byte of
// each swapped (BGR becomes RGB). Answers 1 when read, 0 otherwise.
int ReadTga(uint8_t* buffer, size_t bufferBytes, const char* path);

// Writes an 8-bit RGB PNG of width x height pixels, rows from the top, 3
// bytes a pixel. Answers 1 when the whole file was written; a failed write
// logs the warning "Unable to write image" with the path and leaves no partial file.
int WritePngRgb(const char* path, const uint8_t* pixels, uint32_t width, uint32_t height);
