#include "render/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <GL/glew.h>

#include <vector>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "defs/options.h"
#include "render/draw2d.h"
#include "render/window.h"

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

// The face for a colour at the pixel size of the text size, or null when
// there is no face or the size is too small to draw.
FT_Face SizedFace(uint32_t colour, float size) {
    FT_Face face = UsesTerminalFace(colour) ? Fonts.terminalFace : Fonts.mainFace;
    const int pixels = TextPixelSize(size, GameWindow.guiScale);
    if (face == nullptr || pixels < 1) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) return nullptr;
    return face;
}

struct Advance {
    int x, y;
};

Advance SumAdvances(FT_Face face, const char* text) {
    Advance sum = {0, 0};
    for (const char* c = text; *c != '\0'; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_DEFAULT) != 0) continue;
        sum.x += static_cast<int>(face->glyph->advance.x >> 6);
        sum.y += static_cast<int>(face->glyph->advance.y >> 6);
    }
    return sum;
}

// The glyph's coverage in the text colour, uploaded into the glyph texture.
void UploadGlyph(const FT_Bitmap& bitmap, uint32_t colour) {
    const uint32_t width = bitmap.width;
    const uint32_t rows = bitmap.rows;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * rows * 4);
    for (uint32_t row = 0; row < rows; ++row) {
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* target = pixels.data() + static_cast<size_t>(row) * width * 4;
        for (uint32_t column = 0; column < width; ++column) {
            target[column * 4 + 0] = static_cast<uint8_t>(colour & 0xff);
            target[column * 4 + 1] = static_cast<uint8_t>((colour >> 8) & 0xff);
            target[column * 4 + 2] = static_cast<uint8_t>((colour >> 16) & 0xff);
            target[column * 4 + 3] = source[column];
        }
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(rows), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

void DrawGlyph(const FT_GlyphSlot glyph, uint32_t colour, float penX, float penY) {
    const FT_Bitmap& bitmap = glyph->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    UploadGlyph(bitmap, colour);
    const float left = static_cast<float>(glyph->bitmap_left);
    const float top = static_cast<float>(glyph->bitmap_top);
    const float right = left + static_cast<float>(bitmap.width);
    const float bottom = top - static_cast<float>(bitmap.rows);
    const float corners[16] = {left, top, 0.0f, 0.0f, right, top, 1.0f, 0.0f,
                               left, bottom, 0.0f, 1.0f, right, bottom, 1.0f, 1.0f};
    DrawTexturedStrip(corners, penX, penY, 0.0f, Fonts.glyphTexture);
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
    glGenTextures(1, &Fonts.glyphTexture);
    return Fonts.mainFace != nullptr && Fonts.terminalFace != nullptr;
}

bool UsesTerminalFace(uint32_t colour) {
    const uint32_t red = colour & 0xff;
    const uint32_t green = (colour >> 8) & 0xff;
    const uint32_t blue = (colour >> 16) & 0xff;
    return red == 0 && green >= 200 && blue == 0;
}

int TextPixelSize(float size, float scale) {
    return static_cast<int>(size * scale - 1.0f);
}

int MeasureText(const char* text, uint32_t colour, float size) {
    if (text == nullptr) return 0;
    FT_Face face = SizedFace(colour, size);
    return face == nullptr ? 0 : SumAdvances(face, text).x;
}

int DrawText(const char* text, float x, float y, uint32_t colour, int alignment, float size) {
    if (text == nullptr) return 0;
    FT_Face face = SizedFace(colour, size);
    if (face == nullptr) return 0;
    glBindTexture(GL_TEXTURE_2D, Fonts.glyphTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    float penX = x;
    float penY = y;
    if (alignment == kAlignCentre || alignment == kAlignRight) {
        const Advance sum = SumAdvances(face, text);
        const float share = alignment == kAlignCentre ? 0.5f : 1.0f;
        penX -= static_cast<float>(sum.x) * share;
        penY -= static_cast<float>(sum.y) * share;
    }
    const float baselineDrop = static_cast<float>(static_cast<int>(size) / 4);
    for (const char* c = text; *c != '\0'; ++c) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) continue;
        DrawGlyph(face->glyph, colour, penX, penY - baselineDrop);
        penX += static_cast<float>(face->glyph->advance.x >> 6);
        penY += static_cast<float>(face->glyph->advance.y >> 6);
    }
    return static_cast<int>(penX - x);
}
