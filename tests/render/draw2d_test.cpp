// The 2D layer in a real window: quads and text land where the 1920 x 1080
// layout puts them, scaled by the smaller of the two window factors.
#include "render/draw2d.h"

#include <GL/glew.h>

#include <cmath>
#include <vector>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/options.h"
#include "render/gpu_buffers.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "render/text.h"
#include "render/window.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(QuadPlacement, ScaleTiltAnchorsAndWholeWindow) {
    ClearGuiImages();
    // This offset marks image 71 as one that covers the window, whatever size and scale the caller
    // passes.
    GuiImages[71].textOffset = kWholeWindowOffset;
    const QuadPlacement full = PlaceGuiQuad(kNoWidget, 0, 400, 300, 142, 1, kAnchorCentre, 0, 1.0f, 1920, 1080);
    EXPECT_FLOAT_EQ(full.centreX, 0);
    EXPECT_FLOAT_EQ(full.centreY, 400);
    EXPECT_FLOAT_EQ(full.width, 300);
    EXPECT_FLOAT_EQ(full.height, 142);
    // The tilt of image 1 stays within 12 degrees either way and is the same for equal arguments,
    // so a quad drawn every frame keeps its angle.
    EXPECT_LE(std::fabs(full.angle), 12.0f);
    EXPECT_NE(full.angle, 0.0f);
    const QuadPlacement again = PlaceGuiQuad(kNoWidget, 0, 400, 300, 142, 1, kAnchorCentre, 0, 1.0f, 1920, 1080);
    EXPECT_EQ(again.angle, full.angle);

    const QuadPlacement half = PlaceGuiQuad(kNoWidget, 0, 400, 300, 142, 1, kAnchorCentre, 0, 0.5f, 960, 540);
    EXPECT_FLOAT_EQ(half.centreY, 200);
    EXPECT_FLOAT_EQ(half.width, 150);
    EXPECT_FLOAT_EQ(half.height, 71);

    // Odd window sizes show the integer halving: 1025 / 2 is 512 and 769 / 2 is 384. The quad then
    // moves inward by half its size, to (487, -359).
    const QuadPlacement corner = PlaceGuiQuad(kNoWidget, 0, 0, 50, 50, 67, kAnchorBottomRight, 0, 1.0f, 1025, 769);
    EXPECT_FLOAT_EQ(corner.centreX, 512 - 25);
    EXPECT_FLOAT_EQ(corner.centreY, -384 + 25);
    EXPECT_FLOAT_EQ(corner.angle, 0);

    // The 1 by 1 size and the scale of 0.5 are ignored; the quad starts at the lower left corner,
    // (-500, -300), and spans the window.
    const QuadPlacement cover = PlaceGuiQuad(kNoWidget, 0, 0, 1, 1, 71, kAnchorCentre, 0, 0.5f, 1000, 600);
    EXPECT_FLOAT_EQ(cover.left, -500);
    EXPECT_FLOAT_EQ(cover.bottom, -300);
    EXPECT_FLOAT_EQ(cover.width, 1000);
    EXPECT_FLOAT_EQ(cover.height, 600);
}

TEST(LabelPlacement, SideAboveAndCornerLabels) {
    GuiImage entry = {};
    entry.fontSize = 30;
    struct Case {
        const char* name;
        float textOffset;
        uint8_t anchor;
        float x, y;
        int alignment;
    };
    // The image is 200 by 100 at the centre, so its sides lie at -100 and 100. In both side rows
    // the gap is a fifth of the offset: 120 gives 24 and -60 gives 12, with the sign choosing the
    // side. An offset of -1010 puts the label 10 below the centre.
    const Case cases[] = {
        {"toggle: label left of the image, right aligned", 120, kAnchorCentre, -100 - 24, 0, kAlignRight},
        {"right arrow: label right of the image, left aligned", -60, kAnchorCentre, 100 + 12, 0, kAlignLeft},
        {"tab: below the centre", -1010, kAnchorCentre, 0, -10, kAlignCentre},
        {"bottom left: right aligned inside", 30, kAnchorBottomLeft, -960 + 200 - 30, -540 + 100 * 0.33333334f,
         kAlignRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelPlacement label = PlaceLabel(entry, 0, 0, 200, 100, c.textOffset, c.anchor, 1.0f, 1920, 1080);
        EXPECT_FLOAT_EQ(label.x, c.x);
        EXPECT_FLOAT_EQ(label.y, c.y);
        EXPECT_EQ(label.alignment, c.alignment);
        EXPECT_FLOAT_EQ(label.size, 29);
    }
}

// The terminal face needs no red at all and a green of at least 200, so a single step in either
// channel changes the face.
TEST(TextFace, GreenTerminalTextUsesTheTerminalFace) {
    EXPECT_TRUE(UsesTerminalFace(PackColour(0, 230, 0)));
    EXPECT_TRUE(UsesTerminalFace(PackColour(0, 200, 0)));
    EXPECT_FALSE(UsesTerminalFace(PackColour(0, 199, 0)));
    EXPECT_FALSE(UsesTerminalFace(PackColour(1, 230, 0)));
    // The result is one below plain scaling, 14 instead of 15 for size 30 at half scale, and size
    // 1 ends at 0 rather than below it.
    EXPECT_EQ(TextPixelSize(30, 0.5f), 14);
    EXPECT_EQ(TextPixelSize(1, 0.5f), -0);
}

// Opens a real window and loads the fonts and the image table for each test. A test calls Begin,
// draws, and then calls Read before it looks at pixels.
class Layer2d : public ::testing::Test {
protected:
    void SetUp() override {
        dir.LinkRealConfig();
        ErrorLogInit();
        // The options are set before InitGraphics, which creates the window. Anti-aliasing is off
        // so that flat quads have exact colours up to their edges.
        GameOptions.screenWidth = 1024;
        GameOptions.screenHeight = 768;
        GameOptions.antiAliasing = 0;
        GameOptions.fullScreen = 0;
        GameOptions.mesaGpu = 0;
        ASSERT_TRUE(InitGraphics());
        ClearGuiImages();
        InitFonts();
        EXPECT_EQ(LoadGuiImageTable(), 0);
    }

    // The layer follows the window's framebuffer, so the window itself
    // takes the size.
    void Begin(int width, int height) {
        glfwSetWindowSize(Renderer.window, width, height);
        // A resize is only a request to the window system, so events are pumped until GameWindow
        // reports the new size. After 200 waits of 10 ms, about two seconds, the loop gives up.
        for (int i = 0; i < 200 && (GameWindow.width != width || GameWindow.height != height); ++i)
            glfwWaitEventsTimeout(0.01);
        // Called even when the size has not changed, because it also works out the scales again;
        // the interface scale test changes only an option between two calls of Begin.
        OnWindowResize(width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(Gpu.vertexArray2d);
        glUseProgram(Gpu.program2d);
    }

    void Read() {
        glFinish();
        // The size comes from GameWindow and not from what Begin asked for, so the buffer and the
        // pixel lookups match the real framebuffer.
        width = GameWindow.width;
        height = GameWindow.height;
        pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        // Nothing has swapped the buffers yet, so the drawing is still in the back buffer.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // x and y in pixels from the window centre, y up.
    int Red(int x, int y) const { return pixels[(static_cast<size_t>(height / 2 + y) * width + width / 2 + x) * 4]; }
    // OpenGL returns the bottom row first, so y up needs no flip. There is no range check: callers
    // must stay inside the window.
    int Green(int x, int y) const {
        return pixels[(static_cast<size_t>(height / 2 + y) * width + width / 2 + x) * 4 + 1];
    }

    // Columns from the window centre that hold a lit pixel in the row band.
    std::vector<int> LitColumns(int y0, int y1) const {
        // Each column is added once, from left to right, so front() and back() are the edges of
        // the drawing. The threshold of 100 leaves out faint pixels at glyph edges.
        std::vector<int> columns;
        for (int x = -width / 2; x < width / 2; ++x) {
            for (int y = y0; y <= y1; ++y) {
                if (Red(x, y) > 100) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns;
    }

    TempDir dir;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

TEST_F(Layer2d, FlatQuadScalesByTheSmallerFactor) {
    struct Case {
        int width, height;
        float scale;
    };
    // One window narrower than 16:9, one wider.
    const Case cases[] = {{1024, 768, 1024.0f / 1920}, {1024, 480, 480.0f / 1080}};
    // At 1024 x 768 the width factor 0.533 is below the height factor 0.711; at 1024 x 480 the
    // height factor 0.444 is the smaller one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Begin(c.width, c.height);
        ASSERT_FLOAT_EQ(GameWindow.guiScale, c.scale);
        // Entry 65 is flat (85, 85, 85); 200 GUI units wide at (300, -100).
        DrawGuiQuad(kNoWidget, 300, -100, 200, 200, 65, nullptr, 0, kAnchorCentre, 0);
        Read();
        // In the first window the centre lands at (160, -53) and half the side is 53 pixels. The
        // probes keep two pixels away from the edges, which absorbs the truncation.
        const int cx = static_cast<int>(300 * c.scale), cy = static_cast<int>(-100 * c.scale);
        const int half = static_cast<int>(100 * c.scale);
        EXPECT_EQ(Red(cx, cy), 85);
        EXPECT_EQ(Red(cx + half - 2, cy + half - 2), 85);
        EXPECT_EQ(Red(cx + half + 2, cy), 0);
        EXPECT_EQ(Red(cx, cy - half - 2), 0);
        EXPECT_EQ(Red(0, 0), 0);
    }
}

TEST_F(Layer2d, TextAppearsWhereItIsLaidOutAndAnswersItsTravel) {
    Begin(1024, 768);
    const uint32_t white = PackColour(255, 255, 255);
    const int width = MeasureText("Quarnel", white, 40);
    ASSERT_GT(width, 40);
    // DrawText answers how far the pen ends to the right of the given x: the full width when left
    // aligned, the remaining half when centred, and 0 when right aligned.
    EXPECT_EQ(DrawText("Quarnel", -300, 100, white, kAlignLeft, 40), width);
    EXPECT_EQ(DrawText("Quarnel", 0, -100, white, kAlignCentre, 40), width - width / 2);
    EXPECT_EQ(DrawText("Quarnel", 300, -250, white, kAlignRight, 40), 0);
    Read();
    const std::vector<int> left = LitColumns(95, 125);
    ASSERT_FALSE(left.empty());
    EXPECT_GE(left.front(), -300);
    EXPECT_LE(left.back(), -300 + width);
    EXPECT_GT(left.back(), -300 + width / 2);
    const std::vector<int> centred = LitColumns(-105, -75);
    ASSERT_FALSE(centred.empty());
    // For centred text the two edges nearly cancel out; the tolerance allows for uneven space
    // around the first and last glyph.
    EXPECT_NEAR(centred.front() + centred.back(), 0, 12);
    const std::vector<int> right = LitColumns(-255, -225);
    ASSERT_FALSE(right.empty());
    EXPECT_LE(right.back(), 300);
    EXPECT_GE(right.front(), 300 - width - 2);
    // The two greens lie on either side of the terminal face limit, so the same string is measured
    // in two different faces.
    EXPECT_NE(MeasureText("Quarnel", PackColour(0, 230, 0), 40), MeasureText("Quarnel", PackColour(0, 199, 0), 40));
}

TEST_F(Layer2d, LabelledWidgetGetsAHitAreaInPointerCoordinates) {
    Begin(1024, 768);
    // Must follow Begin, which sets guiScale from the window size.
    GameWindow.guiScale = 1.0f;  // GUI units as pixels, to read the area directly
    DrawnQuad drawn = {};
    // A toggle (label on its left) at (300, 200).
    DrawGuiQuad(7, 300, 200, 200, 83, 3, "Crosshair", 120, kAnchorCentre, 0, &drawn);
    EXPECT_EQ(drawn.labelWidth, 0);  // right aligned: the pen ends where it started
    // x runs to the left: the toggle's right edge is at -400, the label
    // reaches past its left edge at -200.
    EXPECT_EQ(drawn.hitArea.xFrom, -400);
    // The label ends 24 left of the toggle, at 176, or -176 in pointer coordinates. Passing -136
    // means that the area covers more than 40 units of text.
    EXPECT_GT(drawn.hitArea.xTo, -200 + 24 + 40);
    // The y axis is not mirrored. Half of the height 83 is 41 in whole units, and the label may
    // only enlarge the area.
    EXPECT_LE(drawn.hitArea.yFrom, 200 - 41);
    EXPECT_GE(drawn.hitArea.yTo, 200 + 41);
    Read();
    EXPECT_GT(Green(300 + 60, 200), 150);  // the green toggle itself
}

TEST(InterfaceScale, TheOptionOrTheWindowAndTheScreenChooseIt) {
    const struct {
        float option;
        int width, height;
        float contentScale;
        float factor;
    } cases[] = {
        {0, 1920, 1080, 1, 1.0f},     {0, 1024, 768, 1, 0.7f * 1920 / 1024},
        {0, 640, 480, 1, 1.4f},       {0, 1024, 768, 2, 2.0f},
        {0, 3840, 2160, 1, 1.0f},     {0, 3840, 2160, 1.5f, 1.5f},
        {1.25f, 1024, 768, 2, 1.25f}, {5.0f, 1920, 1080, 1, 2.0f},
    };
    // An option of 0 means automatic: the larger of the screen's content scale and 0.7 * 1920 /
    // width, the latter held between 1 and 1.4. A width of 1024 gives 1.3125, while 640 would give
    // 2.1 and is held at 1.4. Any other option wins over both, but 5 is cut to 2.
    for (const auto& c : cases) {
        EXPECT_NEAR(InterfaceFactor(c.option, c.width, c.height, c.contentScale), c.factor, 1e-4f)
            << c.option << " " << c.width << "x" << c.height << " " << c.contentScale;
    }
}

// The interface scale grows drawn labels and buttons in place.
TEST_F(Layer2d, TheInterfaceScaleGrowsLabelsAndButtons) {
    struct Drawn {
        int textWidth, textHeight;
        int buttonWidth;
    };
    auto drawAt = [this](float scale) {
        // Set before Begin, which turns the option into interfaceFactor.
        GameOptions.interfaceScale = scale;
        Begin(1024, 768);
        EXPECT_FLOAT_EQ(GameWindow.interfaceFactor, scale);
        // A plain label (image 22, blue-white text) at (0, 200); a button at (0, -300).
        DrawGuiQuad(kNoWidget, 0, 200, 1, 1, 22, "Quarnel Quarnel", 0, kAnchorCentre, 0);
        DrawnQuad button = {};
        DrawGuiQuad(4, 0, -300, GuiImages[1].width, GuiImages[1].height, 1, "Go", 0, kAnchorCentre, 0, &button);
        Read();
        // The label's position follows guiScale alone, so it stays on the same row, about 106, at
        // both interface scales.
        const int y = static_cast<int>(200 * GameWindow.guiScale);
        const std::vector<int> columns = LitColumns(y - 40, y + 40);
        int rows = 0;
        for (int row = y - 40; row <= y + 40; ++row) {
            bool lit = false;
            for (int x = -200; x < 200 && !lit; ++x) lit = Red(x, row) > 100;
            rows += lit;
        }
        // An ASSERT cannot be used in a lambda that returns a value, so the next line handles the
        // empty case itself.
        EXPECT_FALSE(columns.empty());
        const int width = columns.empty() ? 0 : columns.back() - columns.front();
        return Drawn{width, rows, button.hitArea.xTo - button.hitArea.xFrom};
    };
    const Drawn normal = drawAt(1.0f);
    const Drawn large = drawAt(1.5f);
    // Back to automatic before the ASSERT below, which could otherwise leave the test early with
    // the global still changed.
    GameOptions.interfaceScale = 0.0f;
    ASSERT_GT(normal.textWidth, 40);
    // Glyphs and edges fall on whole pixels, so the ratios only come near 1.5. Height has fewer
    // pixels than width and gets the wider tolerance.
    EXPECT_NEAR(static_cast<double>(large.textWidth) / normal.textWidth, 1.5, 0.15);
    EXPECT_NEAR(static_cast<double>(large.textHeight) / normal.textHeight, 1.5, 0.25);
    EXPECT_NEAR(static_cast<double>(large.buttonWidth) / normal.buttonWidth, 1.5, 0.1);
}

TEST(MissingContent, FontsAndImagesAreLoggedAndDrawNothing) {
    TempDir dir;
    dir.LinkRealConfig();
    ErrorLogInit();
    ASSERT_TRUE(InitGraphics());
    // Graphics start with the real configuration first; only then does an empty directory take its
    // place, so the fonts and images are all that is missing.
    TempDir empty;
    ErrorLogInit();
    EXPECT_FALSE(InitFonts());
    EXPECT_TRUE(ErrorLogContains("*ERR: Unable to open font. I'll try to keep going, but things won't look right."));
    EXPECT_EQ(DrawText("text", 0, 0, PackColour(255, 255, 255), kAlignLeft, 30), 0);
    EXPECT_FALSE(LoadGuiImage(1, "config/graphics/gui/button.png", 300, 142, 0, 30, 0, 0, 0, 1));
    EXPECT_TRUE(ErrorLogContains("*ERR: Could not load button"));
    // A failed load still leaves the entry with a texture name and its flags.
    EXPECT_NE(GuiImages[1].texture, 0u);
    EXPECT_EQ(GuiImages[1].flags, 1);
}

}  // namespace
