// The GUI image table: the loaded entries the 2D layer draws, and the rows
// the game loads them from (which file under config/graphics/ or flat
// colour fills each entry, its size and label style). The image generator
// reads the same rows, so files and table agree.
#pragma once

#include <cstdint>

constexpr int kGuiImageCapacity = 256;
// Text offsets below this mark a flat-colour entry (no file).
constexpr float kFlatColourOffset = -4200.0f;
// The flat-colour entry drawn over the whole window.
constexpr float kWholeWindowOffset = -4243.0f;

// Image flags.
constexpr uint8_t kImageDecoration = 0;  // never hovered
constexpr uint8_t kImageClickable = 1;
constexpr uint8_t kImageExpandSign = 2;  // clickable plus or minus of a list

struct GuiImage {
    uint32_t texture;                      // RGBA, mipmapped; 0 for an empty entry
    uint16_t width, height;                // GUI units, and the pixel size of the file
    uint8_t textRed, textGreen, textBlue;  // colour of a label on it
    uint8_t flags;                         // kImageDecoration, kImageClickable or kImageExpandSign
    float fontSize;                        // base label size; alpha of a flat-colour entry
    float textOffset;                      // label placement; see DrawGuiQuad
};

extern GuiImage GuiImages[kGuiImageCapacity];

// Empties every entry (textures are not deleted: the table is filled once).
void ClearGuiImages();

// Fills one entry: from the PNG (or else TGA) file of exactly width x height
// pixels, or with one colour when textOffset is below kFlatColourOffset.
// A file that cannot be read logs "Could not load button" and leaves a
// transparent image. Uploads on the active texture unit. Answers whether
// the image was read (flat entries always are).
bool LoadGuiImage(uint8_t image, const char* path, uint16_t width, uint16_t height, float textOffset, float fontSize,
                  uint8_t red, uint8_t green, uint8_t blue, uint8_t flags);

struct GuiImageRow {
    uint8_t image;     // table entry
    const char* file;  // under config/graphics/; null for a flat colour
    uint16_t width, height;
    float textOffset;
    float fontSize;            // alpha of a flat colour
    uint8_t red, green, blue;  // label colour, or the flat colour
    uint8_t flags;
};

// The entries the interface draws by name. A clickable image's hovered look
// is the entry after it.
enum GuiImageId : uint8_t {
    GuiButton = 1,
    GuiButtonDown = 2,
    GuiToggleOn = 3,
    GuiToggleOff = 5,
    GuiSliderMinus = 7,
    GuiSliderPlus = 9,
    GuiSliderBar = 11,
    GuiSliderKnob = 13,
    GuiScrollUp = 15,
    GuiScrollDown = 17,
    GuiScrollThumb = 19,
    GuiScrollBar = 21,
    GuiPlainLabel = 22,
    GuiEntry = 23,        // a tab or list line
    GuiChosenEntry = 25,  // the shown tab or the selected line
    GuiCrosshair = 29,
    GuiPanelFrame = 39,
    GuiComponentBox = 40,
    GuiMaterialBox = 41,
    GuiFacingAutomatic = 42,  // 42 to 48: the facing box, see FacingImage
    GuiFacingRight = 43,
    GuiFacingLeft = 44,
    GuiFacingUp = 45,
    GuiFacingDown = 46,
    GuiFacingFront = 47,
    GuiFacingBack = 48,
    GuiLampOff = 52,
    GuiLampGreen = 54,
    GuiLampYellow = 56,
    GuiTabBackground = 57,
    GuiTabDivider = 58,
    GuiPageTab = 59,
    GuiListPanel = 65,  // flat colours behind the block pages
    GuiPreviewPanel = 66,
    GuiPreviewSquare = 67,
    GuiInfoWindow = 68,
    GuiTextCarrier = 70,  // clear, 1 x 1: its green label carries a text line
    GuiBackdrop = 71,     // the flat colour over the whole window
    GuiCollapsed = 72,
    GuiExpanded = 74,
    GuiListEntry = 76,        // the block menu's wide list line, room for a picture
    GuiChosenListEntry = 78,  // the same, selected
    GuiShipCentre = 80,       // the ring on the current ship's centre: no cross, so never taken for the reticle
};

// Entries 1 to 80 in loading order.
constexpr int kGuiImageRowCount = 80;
// Text offset of the flat-colour rows that are drawn at their own size.
constexpr float kFlatEntry = -4242.0f;

// clang-format off
inline constexpr GuiImageRow kGuiImageRows[kGuiImageRowCount] = {
    {1, "gui/button.png", 300, 142, 0, 30, 0, 0, 0, 1},
    {2, "gui/buttondown.png", 300, 142, 0, 30, 255, 255, 255, 1},
    {3, "gui/togglegreen.png", 200, 83, 120, 30, 255, 255, 255, 1},
    {4, "gui/togglegreen.png", 200, 83, 120, 30, 255, 255, 255, 1},
    {5, "gui/togglered.png", 200, 83, 120, 30, 255, 255, 255, 1},
    {6, "gui/togglered.png", 200, 83, 120, 30, 255, 255, 255, 1},
    {7, "gui/sliderarrowleftdark.png", 86, 78, 60, 30, 255, 255, 255, 1},
    {8, "gui/sliderarrowleftgreen.png", 86, 78, 60, 30, 255, 255, 255, 1},
    {9, "gui/sliderarrowrightdark.png", 86, 78, -60, 30, 255, 255, 255, 1},
    {10, "gui/sliderarrowrightgreen.png", 86, 78, -60, 30, 255, 255, 255, 1},
    {11, "gui/sliderbackground.png", 475, 83, 0, 30, 0, 0, 0, 1},
    {12, "gui/sliderbackground.png", 475, 83, 0, 30, 0, 0, 0, 1},
    {13, "gui/slider.png", 68, 81, 0, 30, 0, 0, 0, 1},
    {14, "gui/slider.png", 68, 81, 0, 30, 0, 0, 0, 1},
    {15, "gui/sliderarrowupdark.png", 40, 41, 0, 30, 0, 0, 0, 1},
    {16, "gui/sliderarrowupgreen.png", 40, 41, 0, 30, 0, 0, 0, 1},
    {17, "gui/sliderarrowdowndark.png", 40, 41, 0, 30, 0, 0, 0, 1},
    {18, "gui/sliderarrowdowngreen.png", 40, 41, 0, 30, 0, 0, 0, 1},
    {19, "gui/slidervert.png", 42, 69, 0, 30, 0, 0, 0, 1},
    {20, "gui/slidervert.png", 42, 69, 0, 30, 0, 0, 0, 1},
    {21, "gui/sliderbackgroundvert2.png", 36, 552, 0, 30, 0, 0, 0, 0},
    {22, "gui/blankbutton2.png", 200, 40, 0, 36, 150, 150, 255, 0},
    {23, "gui/blankbutton2.png", 200, 40, 0, 30, 150, 150, 150, 1},
    {24, "gui/blankbutton2.png", 200, 40, 0, 30, 255, 255, 255, 1},
    {25, "gui/blankbutton2.png", 200, 40, 0, 30, 0, 200, 200, 1},
    {26, "gui/blankbutton2.png", 200, 40, 0, 30, 0, 255, 255, 1},
    {27, "gui/blankbutton2.png", 200, 40, 0, 30, 255, 255, 255, 0},
    {28, "gui/titlelogo.png", 920, 186, 0, 30, 255, 255, 255, 0},
    {29, "hud/crosshairorange.png", 50, 50, 0, 30, 255, 255, 255, 0},
    {30, "hud/crosshairred.png", 50, 50, 0, 30, 255, 255, 255, 0},
    {31, "hud/crosshairgreen.png", 50, 50, 0, 30, 255, 255, 255, 0},
    {32, "hud/crosshairblue.png", 50, 50, 0, 30, 255, 255, 255, 0},
    {33, "hud/crosshairyellow.png", 50, 50, 0, 30, 255, 255, 255, 0},
    {34, "hud/crosshairrainbow.png", 50, 50, 0, 30, 255, 255, 255, 0},
    {35, "hud/gauge.png", 358, 376, 0, 30, 255, 255, 255, 0},
    {36, "hud/gaugedialblack.png", 22, 162, 0, 30, 255, 255, 255, 0},
    {37, "hud/gaugedialyellow.png", 22, 172, 0, 30, 255, 255, 255, 0},
    {38, "hud/gaugedialblue.png", 27, 170, 0, 30, 255, 255, 255, 0},
    {39, "hud/blockselect.png", 438, 520, 0, 30, 255, 255, 255, 0},
    {40, "hud/componentselect.png", 281, 53, 30, 24, 0, 0, 0, 0},
    {41, "hud/materialselect.png", 283, 57, 30, 24, 0, 0, 0, 0},
    {42, "hud/rotationselectauto.png", 113, 116, 0, 30, 255, 255, 255, 0},
    {43, "hud/rotationselectright.png", 113, 116, 0, 30, 255, 255, 255, 0},
    {44, "hud/rotationselectleft.png", 113, 116, 0, 30, 255, 255, 255, 0},
    {45, "hud/rotationselectup.png", 113, 116, 0, 30, 255, 255, 255, 0},
    {46, "hud/rotationselectdown.png", 113, 116, 0, 30, 255, 255, 255, 0},
    {47, "hud/rotationselectfront.png", 113, 116, 0, 30, 255, 255, 255, 0},
    {48, "hud/rotationselectback.png", 113, 116, 0, 30, 255, 255, 255, 0},
    {49, "hud/temperatureindicator.png", 20, 22, 0, 30, 255, 255, 255, 0},
    {50, "hud/temperatureindicatorred.png", 41, 17, 0, 30, 255, 255, 255, 0},
    {51, "hud/temperatureover.png", 22, 25, 0, 30, 255, 255, 255, 0},
    {52, "hud/offlight.png", 49, 46, 0, 30, 255, 255, 255, 0},
    {53, "hud/redlight.png", 49, 46, 0, 30, 255, 255, 255, 0},
    {54, "hud/greenlight.png", 49, 46, 0, 30, 255, 255, 255, 0},
    {55, "hud/bluelight.png", 49, 46, 0, 30, 255, 255, 255, 0},
    {56, "hud/yellowlight.png", 49, 46, 0, 30, 255, 255, 255, 0},
    {57, "gui/tabbackground.png", 1893, 957, 0, 30, 255, 255, 255, 0},
    {58, "gui/tabdivider.png", 145, 882, 0, 30, 255, 255, 255, 0},
    {59, "gui/tabtab.png", 270, 120, -1010, 32, 0, 0, 0, 1},
    {60, "gui/tabtab.png", 270, 120, -1010, 32, 0, 0, 0, 1},
    {61, "gui/tabokdull.png", 102, 106, 0, 30, 255, 255, 255, 1},
    {62, "gui/tabokbright.png", 102, 106, 0, 30, 255, 255, 255, 1},
    {63, "gui/tabcanceldull.png", 102, 106, 0, 30, 255, 255, 255, 1},
    {64, "gui/tabcancelbright.png", 102, 106, 0, 30, 255, 255, 255, 1},
    {65, nullptr, 1800, 874, kFlatEntry, 255, 85, 85, 85, 0},
    {66, nullptr, 700, 874, kFlatEntry, 255, 62, 62, 62, 0},
    {67, nullptr, 50, 50, kFlatEntry, 255, 85, 85, 85, 0},
    {68, "misc/infowindow.png", 620, 384, 310, 30, 0, 230, 0, 0},
    {69, "misc/crt.png", 1920, 1080, 0, 30, 0, 230, 0, 0},
    {70, "misc/clear.png", 1, 1, 0, 39, 0, 230, 0, 1},
    {71, nullptr, 1, 1, kWholeWindowOffset, 100, 74, 38, 28, 0},
    {72, "gui/expandplusdull.png", 25, 25, -20, 30, 150, 150, 150, 2},
    {73, "gui/expandplusbright.png", 25, 25, -20, 30, 255, 255, 255, 2},
    {74, "gui/expandminusdull.png", 25, 25, -20, 30, 150, 150, 150, 2},
    {75, "gui/expandminusbright.png", 25, 25, -20, 30, 255, 255, 255, 2},
    // The block menu's wider list entries, room for a name beside its picture:
    // plain, hovered, selected, selected and hovered.
    {76, "gui/listentry.png", 248, 40, 0, 25, 150, 150, 150, 1},
    {77, "gui/listentry.png", 248, 40, 0, 25, 255, 255, 255, 1},
    {78, "gui/listentry.png", 248, 40, 0, 25, 0, 200, 200, 1},
    {79, "gui/listentry.png", 248, 40, 0, 25, 0, 255, 255, 1},
    {80, "hud/shipcentre.png", 50, 50, 0, 30, 255, 255, 255, 0},
};
// clang-format on

// Loads every row with LoadGuiImage on texture unit 2, then makes unit 0
// active again. Answers the number of rows whose file could not be read.
int LoadGuiImageTable();
