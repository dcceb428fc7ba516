// The block menu's pictures: two atlases made at build time by
// tools/gen_icons, one of every component and one of every material, tile n
// showing table row n. Loaded at the interface set-up; drawn over the block
// pages. Main thread.
#pragma once

#include <cstdint>

constexpr int kIconColumns = 16;
constexpr int kIconTilePixels = 64;
constexpr int kIconAtlasPixels = kIconColumns * kIconTilePixels;
// Rows past this have no picture.
constexpr int kIconTiles = kIconColumns * kIconColumns;
constexpr const char* kIconFolder = "config/graphics/icons";
constexpr const char* kComponentIconsFile = "components.png";
constexpr const char* kMaterialIconsFile = "materials.png";

enum class IconAtlas : uint8_t { Components, Materials };

// Reads both atlases into textures; a missing or broken file logs a warning
// and leaves that atlas without pictures. Answers whether both were read.
bool LoadBlockIcons();

// Whether a row has a picture to draw.
bool HasBlockIcon(IconAtlas atlas, int row);

// Draws a row's picture centred at (x, y), in pixels from the window centre,
// size pixels wide and high. The 2D program and its vertex array must be
// bound.
void DrawBlockIcon(IconAtlas atlas, int row, float x, float y, float size);
