#include "render/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <GL/glew.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "defs/options.h"
#include "render/renderer.h"
#include "render/textured_strip.h"

TextFonts Fonts = {};

namespace {

FT_Face OpenFace(const char* path) {
    FT_Face face = nullptr;
    if (FT_New_Face(Fonts.library, path, 0, &face) != 0) {
        LogError("Unable to open font. I'll try to keep going, but things won't look right.");
        return nullptr;
    }
    FT_Set_Pixel_Sizes(face, 0, kFontSetupPixels);
    return face;
}

struct Advance {
    int x, y;
};

// Where one character sits in its atlas and how it is placed at the pen.
struct GlyphBox {
    bool loaded;  // the face could load it
    // left and top lead from the pen to the bitmap's top-left corner, top counted upwards from the
    // baseline; width and rows stay 0 for a character with nothing to draw, such as a space.
    int16_t left, top, width, rows;
    int16_t advanceX, advanceY;  // whole pixels
    float u0, v0, u1, v1;
};

// Every character of one face at one pixel size, rendered once into one
// texture: white with the coverage as alpha, tinted with the text colour
// when drawn. Drawing a text then uploads nothing.
struct GlyphAtlas {
    FT_Face face;
    int pixels;
    GLuint texture;
    GlyphBox glyphs[256];
};

constexpr int kAtlasWidth = 1024;
// Sizes kept at once; a new one beyond them replaces the oldest.
constexpr size_t kMostAtlases = 32;
// Oldest first. Each atlas sits behind a pointer, so the address AtlasFor returns survives growth
// of the vector, but not the eviction or clearing of that atlas.
std::vector<std::unique_ptr<GlyphAtlas>> Atlases;
// The window whose context holds the atlas textures; another window's
// context knows none of them.
const void* atlasWindow = nullptr;

// Copies a glyph's coverage into the atlas image at (x, y).
void CopyCoverage(const FT_Bitmap& bitmap, std::vector<uint8_t>& image, int x, int y) {
    for (uint32_t row = 0; row < bitmap.rows; ++row) {
        // pitch is the step in bytes between rows and can differ from width, so rows are found
        // through it. At x 5, y 2 the first target byte is (2 x 1024 + 5) x 4 = 8212.
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* target = image.data() + (static_cast<size_t>(y + row) * kAtlasWidth + x) * 4;
        for (uint32_t column = 0; column < bitmap.width; ++column) {
            target[column * 4 + 0] = 255;
            target[column * 4 + 1] = 255;
            target[column * 4 + 2] = 255;
            target[column * 4 + 3] = source[column];
        }
    }
}

// Renders characters 1 to 255 into rows of the atlas image, one texel of
// clear space around each so that filtering never reaches a neighbour.
void RenderGlyphs(GlyphAtlas& atlas, std::vector<uint8_t>& image, int& height) {
    int x = 1, y = 1, rowHeight = 0;
    std::vector<std::pair<int, int>> spots(256, {0, 0});
    for (int c = 1; c < 256; ++c) {
        GlyphBox& box = atlas.glyphs[c];
        if (FT_Load_Char(atlas.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = atlas.face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // Advances come in 1/64 pixels and the shift drops the fraction: 650 >> 6 gives 10. Width
        // and rows stay 0 until the pixels are copied, so a space moves the pen without drawing.
        box = GlyphBox{true,
                       static_cast<int16_t>(glyph->bitmap_left),
                       static_cast<int16_t>(glyph->bitmap_top),
                       0,
                       0,
                       static_cast<int16_t>(glyph->advance.x >> 6),
                       static_cast<int16_t>(glyph->advance.y >> 6),
                       0,
                       0,
                       0,
                       0};
        if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY ||
            bitmap.width + 2 > kAtlasWidth) {
            continue;
        }
        // The last column is kept clear: at x 1000 a width of 23 still fits (1024), while 24 gives
        // 1025 and starts a new row. After a tallest glyph of 20 rows at y 1 the new row starts at
        // 22, leaving row 21 empty.
        if (x + static_cast<int>(bitmap.width) + 1 > kAtlasWidth) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        const size_t needed = static_cast<size_t>(y + bitmap.rows + 1) * kAtlasWidth * 4;
        if (image.size() < needed) image.resize(needed, 0);
        CopyCoverage(bitmap, image, x, y);
        box.width = static_cast<int16_t>(bitmap.width);
        box.rows = static_cast<int16_t>(bitmap.rows);
        spots[c] = {x, y};
        x += static_cast<int>(bitmap.width) + 1;
        rowHeight = std::max(rowHeight, static_cast<int>(bitmap.rows));
    }
    height = y + rowHeight + 1;
    // A second pass, because v is a fraction of the final height, known only once packing is done.
    for (int c = 1; c < 256; ++c) {
        GlyphBox& box = atlas.glyphs[c];
        box.u0 = static_cast<float>(spots[c].first) / kAtlasWidth;
        box.v0 = static_cast<float>(spots[c].second) / height;
        box.u1 = static_cast<float>(spots[c].first + box.width) / kAtlasWidth;
        box.v1 = static_cast<float>(spots[c].second + box.rows) / height;
    }
}

GlyphAtlas* BuildAtlas(FT_Face face, int pixels) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
    auto atlas = std::make_unique<GlyphAtlas>();
    atlas->face = face;
    atlas->pixels = pixels;
    std::vector<uint8_t> image;
    int height = 0;
    RenderGlyphs(*atlas, image, height);
    // Matters when no character had a bitmap: the image is still empty, yet height is 2 and the
    // upload reads that many rows.
    image.resize(static_cast<size_t>(height) * kAtlasWidth * 4, 0);
    glGenTextures(1, &atlas->texture);
    glBindTexture(GL_TEXTURE_2D, atlas->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    // The atlas built first goes, however recently it was used; its texture is deleted here
    // because GlyphAtlas has no destructor to do so.
    if (Atlases.size() >= kMostAtlases) {
        glDeleteTextures(1, &Atlases.front()->texture);
        Atlases.erase(Atlases.begin());
    }
    Atlases.push_back(std::move(atlas));
    return Atlases.back().get();
}

// The atlas of the face for a colour at the pixel size of the text size,
// built the first time it is asked for; null when there is no face or the
// size is too small to draw.
const GlyphAtlas* AtlasFor(uint32_t colour, float size) {
    FT_Face face = UsesTerminalFace(colour) ? Fonts.terminalFace : Fonts.mainFace;
    const int pixels = TextPixelSize(size, GameWindow.guiScale);
    if (face == nullptr || pixels < 1) return nullptr;
    // Texture names from another context may stand for other textures in this one, so the old
    // atlases are dropped without deleting them by name.
    if (atlasWindow != Renderer.window) {
        Atlases.clear();
        atlasWindow = Renderer.window;
    }
    for (const auto& atlas : Atlases) {
        if (atlas->face == face && atlas->pixels == pixels) return atlas.get();
    }
    return BuildAtlas(face, pixels);
}

Advance SumAdvances(const GlyphAtlas& atlas, const char* text) {
    Advance sum = {0, 0};
    for (const char* c = text; *c != '\0'; ++c) {
        const GlyphBox& box = atlas.glyphs[static_cast<unsigned char>(*c)];
        if (!box.loaded) continue;
        sum.x += box.advanceX;
        sum.y += box.advanceY;
    }
    return sum;
}

void DrawGlyph(const GlyphAtlas& atlas, const GlyphBox& box, const float tint[4], float penX, float penY) {
    if (box.width == 0 || box.rows == 0) return;
    const float left = box.left;
    const float top = box.top;
    const float right = left + box.width;
    // y runs up, so a glyph with top 8 and 12 rows ends at -4, below the baseline. Corners go top
    // left, top right, bottom left, bottom right, each as x, y, u, v.
    const float bottom = top - box.rows;
    const float corners[16] = {left, top,    box.u0, box.v0, right, top,    box.u1, box.v0,
                               left, bottom, box.u0, box.v1, right, bottom, box.u1, box.v1};
    DrawTintedStrip(corners, penX, penY, 0.0f, atlas.texture, tint);
}

}  // namespace

bool InitFonts() {
    Fonts = {};
    if (FT_Init_FreeType(&Fonts.library) != 0) {
        Fonts.library = nullptr;
        LogError("Unable to Initalize font library. I'll try to keep going, but things won't look right");
        return false;
    }
    Fonts.mainFace = OpenFace(DataPath(kMainFontPath).c_str());
    Fonts.terminalFace = OpenFace(DataPath(kTerminalFontPath).c_str());
    // Textures are deleted by name only in the context that made them; the list is emptied either
    // way, as its entries point to the earlier faces.
    if (atlasWindow == Renderer.window) {
        for (const auto& atlas : Atlases) glDeleteTextures(1, &atlas->texture);
    }
    Atlases.clear();
    return Fonts.mainFace != nullptr && Fonts.terminalFace != nullptr;
}

bool UsesTerminalFace(uint32_t colour) {
    const uint32_t red = colour & 0xff;
    const uint32_t green = (colour >> 8) & 0xff;
    const uint32_t blue = (colour >> 16) & 0xff;
    return red == 0 && green >= 200 && blue == 0;
}

int TextPixelSize(float size, float scale) { return static_cast<int>(size * scale - 1.0f); }

int MeasureText(const char* text, uint32_t colour, float size) {
    if (text == nullptr) return 0;
    const GlyphAtlas* atlas = AtlasFor(colour, size);
    return atlas == nullptr ? 0 : SumAdvances(*atlas, text).x;
}

int DrawText(const char* text, float x, float y, uint32_t colour, int alignment, float size) {
    if (text == nullptr) return 0;
    const GlyphAtlas* atlas = AtlasFor(colour, size);
    if (atlas == nullptr) return 0;
    const float tint[4] = {(colour & 0xff) / 255.0f, ((colour >> 8) & 0xff) / 255.0f, ((colour >> 16) & 0xff) / 255.0f,
                           1.0f};
    float penX = x;
    float penY = y;
    if (alignment == kAlignCentre || alignment == kAlignRight) {
        const Advance sum = SumAdvances(*atlas, text);
        const float share = alignment == kAlignCentre ? 0.5f : 1.0f;
        // A sum of 101 centred starts the pen 50.5 left of x, and the return value is then 50.
        penX -= static_cast<float>(sum.x) * share;
        penY -= static_cast<float>(sum.y) * share;
    }
    // Integer division of the whole text size: 30 and 31.5 both lower the glyphs by 7 pixels.
    const float baselineDrop = static_cast<float>(static_cast<int>(size) / 4);
    for (const char* c = text; *c != '\0'; ++c) {
        const GlyphBox& box = atlas->glyphs[static_cast<unsigned char>(*c)];
        // The same skip as in SumAdvances; if they differed, centred and right-aligned text would
        // land off its mark.
        if (!box.loaded) continue;
        DrawGlyph(*atlas, box, tint, penX, penY - baselineDrop);
        penX += box.advanceX;
        penY += box.advanceY;
    }
    return static_cast<int>(penX - x);
}
