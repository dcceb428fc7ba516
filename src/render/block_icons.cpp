#include "render/block_icons.h"

#include <GL/glew.h>

#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "render/images.h"
#include "render/textured_strip.h"

namespace {

uint32_t atlasTextures[2] = {0, 0};

uint32_t LoadAtlas(const char* file) {
    const std::string path = DataPath(std::string(kIconFolder) + "/" + file);
    // 1024 by 1024 pixels of four bytes, so 4 MiB, held only until the upload is done.
    std::vector<uint8_t> pixels(static_cast<size_t>(kIconAtlasPixels) * kIconAtlasPixels * 4);
    // Reading comes before the texture is made, so a failed read leaves no texture behind.
    if (ReadPng(pixels.data(), pixels.size(), path.c_str()) != 1) {
        const std::string line = "Could not load the block menu's pictures " + path;
        LogWarning(line.c_str());
        return 0;
    }
    uint32_t texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kIconAtlasPixels, kIconAtlasPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Tiles shrink to a few dozen pixels; mipmaps keep them smooth, and each
    // tile's clear border keeps neighbours from bleeding in.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

}  // namespace

bool LoadBlockIcons() {
    atlasTextures[0] = LoadAtlas(kComponentIconsFile);
    // Loaded even when the first atlas failed, so one bad file does not cost both sets of
    // pictures.
    atlasTextures[1] = LoadAtlas(kMaterialIconsFile);
    return atlasTextures[0] != 0 && atlasTextures[1] != 0;
}

bool HasBlockIcon(IconAtlas atlas, int row) {
    // Row 0 counts as having no picture, so valid rows run from 1 to 255.
    return atlasTextures[static_cast<int>(atlas)] != 0 && row > 0 && row < kIconTiles;
}

void DrawBlockIcon(IconAtlas atlas, int row, float x, float y, float size) {
    if (!HasBlockIcon(atlas, row)) return;
    const float tile = 1.0f / kIconColumns;
    const float s0 = static_cast<float>(row % kIconColumns) * tile;
    const float t0 = static_cast<float>(row / kIconColumns) * tile;
    const float half = size * 0.5f;
    // Strip order: top left, top right, bottom left, bottom right, each as x, y, s, t. The upper
    // corners take the smaller t.
    const float corners[16] = {-half, half,  s0, t0,        half, half,  s0 + tile, t0,
                               -half, -half, s0, t0 + tile, half, -half, s0 + tile, t0 + tile};
    DrawTexturedStrip(corners, x, y, 0.0f, atlasTextures[static_cast<int>(atlas)]);
}
