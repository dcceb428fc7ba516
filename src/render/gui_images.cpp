#include "render/gui_images.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "render/images.h"

GuiImage GuiImages[kGuiImageCapacity] = {};

namespace {

void FillFlat(std::vector<uint8_t>& pixels, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
        pixels[i + 3] = alpha;
    }
}

void UploadMipmapped(uint32_t texture, uint16_t width, uint16_t height, const std::vector<uint8_t>& pixels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace

void ClearGuiImages() {
    for (GuiImage& entry : GuiImages) entry = {};
}

bool LoadGuiImage(uint8_t image, const char* path, uint16_t width, uint16_t height, float textOffset, float fontSize,
                  uint8_t red, uint8_t green, uint8_t blue, uint8_t flags) {
    uint32_t texture = 0;
    glGenTextures(1, &texture);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    bool read = true;
    if (textOffset < kFlatColourOffset) {
        FillFlat(pixels, red, green, blue, static_cast<uint8_t>(std::clamp(fontSize, 0.0f, 255.0f)));
    } else if (ReadPng(pixels.data(), pixels.size(), path) == 0 && ReadTga(pixels.data(), pixels.size(), path) == 0) {
        std::printf("%s :", path);
        LogError("Could not load button");
        std::fill(pixels.begin(), pixels.end(), 0);
        read = false;
    }
    if (width > 0 && height > 0) UploadMipmapped(texture, width, height, pixels);
    GuiImages[image] = {texture,  width,     height, red, green, blue, static_cast<uint8_t>(flags & 0x03),
                        fontSize, textOffset};
    return read;
}

int LoadGuiImageTable() {
    glActiveTexture(GL_TEXTURE2);
    int unread = 0;
    for (const GuiImageRow& row : kGuiImageRows) {
        const std::string path =
            row.file == nullptr ? std::string() : DataPath(std::string("config/graphics/") + row.file);
        if (!LoadGuiImage(row.image, path.c_str(), row.width, row.height, row.textOffset, row.fontSize, row.red,
                          row.green, row.blue, row.flags)) {
            ++unread;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    return unread;
}
