// The two font faces and the text drawer of the 2D layer. Each face at each
// pixel size is rendered by FreeType once, into a glyph atlas; text is drawn
// one quad per character from it, tinted with the text colour, by the 2D
// program. Main thread only.
#pragma once

#include <cstdint>

struct FT_LibraryRec_;
struct FT_FaceRec_;

constexpr const char* kMainFontPath = "config/fonts/Short_Stack/ShortStack-Regular.ttf";
constexpr const char* kTerminalFontPath = "config/fonts/VT323/VT323.ttf";
// Pixel size both faces get at set-up.
constexpr int kFontSetupPixels = 30;

// Alignments of DrawText.
constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 1;
constexpr int kAlignRight = 2;

struct TextFonts {
    FT_LibraryRec_* library;    // null when FreeType did not start
    FT_FaceRec_* mainFace;      // Short Stack; null when it did not open
    FT_FaceRec_* terminalFace;  // VT323; null when it did not open
};

extern TextFonts Fonts;

// Starts FreeType and opens both faces at kFontSetupPixels; atlases of
// earlier faces are dropped. A failure logs
// its error line and leaves that part null: text then draws nothing, the
// game goes on. Answers true when both faces opened. Needs a GL context.
bool InitFonts();

// Colour packed as red + 256 x green + 65536 x blue.
constexpr uint32_t PackColour(uint8_t red, uint8_t green, uint8_t blue) { return red + 256u * green + 65536u * blue; }

// Green terminal text (red 0, green at least 200, blue 0) uses the VT323
// face, everything else the main face.
bool UsesTerminalFace(uint32_t colour);

// The face's pixel size for a text size at a GUI scale: trunc(size x scale - 1).
int TextPixelSize(float size, float scale);

// Draws text with its pen starting at (x, y), in pixels from the window
// centre, y up; alignment kAlignLeft, kAlignCentre or kAlignRight. Answers
// the pen's travel from x: the text width when left aligned, half of it when
// centred, 0 when right aligned. The 2D program and its vertex array must
// be bound. Characters a face cannot load are skipped.
int DrawText(const char* text, float x, float y, uint32_t colour, int alignment, float size);

// The sum of the characters' advances in whole pixels at a text size, as
// DrawText would place them (0 without a face).
int MeasureText(const char* text, uint32_t colour, float size);
