// Writes the six star faces of the skybox as 8-bit RGB PNG files into the
// folder given on the command line.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "render/skybox_faces.h"
#include "star_field.h"

namespace {

// libpng reports an error by jumping back to the setjmp, which then returns nonzero and makes the
// function give false. Create no object with a destructor in here, because the jump would skip its
// clean-up; the caller owns the rows and frees the structs.
bool WriteRows(png_structp png, png_infop info, FILE* file, std::vector<png_bytep>& rows, int size) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

bool WritePng(const std::string& path, const std::vector<Rgb>& pixels, int size) {
    std::vector<png_byte> bytes(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        bytes[i * 3] = static_cast<png_byte>(std::clamp(pixels[i].r, 0.0f, 255.0f));
        bytes[i * 3 + 1] = static_cast<png_byte>(std::clamp(pixels[i].g, 0.0f, 255.0f));
        bytes[i * 3 + 2] = static_cast<png_byte>(std::clamp(pixels[i].b, 0.0f, 255.0f));
    }
    std::vector<png_bytep> rows(size);
    // The rows point into bytes, so bytes must not be resized or freed before the image is
    // written.
    for (int y = 0; y < size; ++y) rows[y] = bytes.data() + static_cast<size_t>(y) * size * 3;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && WriteRows(png, info, file, rows, size);
    png_destroy_write_struct(&png, &info);
    // fclose comes first so that the file is closed even after a failed write. Its result counts
    // because the last buffered bytes may only reach the disk here.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_skybox OUTPUT_DIR\n");
        return 1;
    }
    for (int face = 0; face < 6; ++face) {
        const std::string name = kSkyboxFaces[face].path;
        // The last slash stays in the substring and joins the two parts: folder out and path
        // a/b.png give out/b.png. A face path must therefore contain a slash.
        const std::string path = std::string(argv[1]) + name.substr(name.rfind('/'));
        if (!WritePng(path, RenderSkyFace(face, kSkyboxFaceSize), kSkyboxFaceSize)) {
            std::fprintf(stderr, "gen_skybox: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
