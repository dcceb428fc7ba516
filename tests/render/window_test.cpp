// The renderer in a real window on the virtual X server: start-up, drawing
// voxels over the skybox, strict mode, resizing and closing.
#include "render/window.h"

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/options.h"
#include "player/player.h"
#include "render/frame.h"
#include "render/gpu_buffers.h"
#include "render/renderer.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "voxel/camera.h"
#include "voxel/voxel_list.h"
#include "window_close_message.h"

// Mesa and the X libraries keep their allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libX11.so\nleak:libglfw.so\n"
           "leak:libLLVM\nleak:libgallium\nleak:libdrm\nleak:libxcb\n";
}

namespace {

struct Pixel {
    int r, g, b;
    int Brightest() const { return std::max(r, std::max(g, b)); }
};

// A list of voxels in caller-owned arrays, published as the pass would.
struct TestList {
    std::vector<float> floats;
    std::vector<uint8_t> bytes;
    VoxelList list{};

    void Add(float x, float y, float z, float size, uint8_t r, uint8_t g, uint8_t b) {
        floats.insert(floats.end(), {x, y, z, size});
        bytes.insert(bytes.end(), {r, g, b, 255});
    }
    VoxelList& Publish(int32_t count) {
        list.publishedFloats = floats.data();
        list.publishedBytes = bytes.data();
        list.publishedCount = count;
        list.uploaded = 0;
        return list;
    }
    VoxelList& Publish() { return Publish(static_cast<int32_t>(floats.size())); }
};

constexpr uint8_t kRed = 200, kGreen = 120, kBlue = 60;

// A ball of quarter-block voxels (the coarse level of the pass) of the given
// radius in blocks around a centre.
void AddBall(TestList& test, float cx, float cy, float cz, float radius) {
    const float step = 0.25f;
    for (float x = -radius; x <= radius; x += step)
        for (float y = -radius; y <= radius; y += step)
            for (float z = -radius; z <= radius; z += step) {
                if (x * x + y * y + z * z > radius * radius) continue;
                // Lower corner plus (4 - 1) / 32, as the pass emits a coarse voxel.
                test.Add(cx + x + 0.09375f, cy + y + 0.09375f, cz + z + 0.09375f, 4.0f, kRed, kGreen, kBlue);
            }
}

class RealWindow : public ::testing::Test {
protected:
    void Open(bool strict, uint8_t antiAliasing = 0, uint8_t fullScreen = 0) {
        if (!linked) dir.LinkRealConfig();
        linked = true;
        ErrorLogInit();
        GameOptions.screenWidth = 1024;
        GameOptions.screenHeight = 768;
        GameOptions.antiAliasing = antiAliasing;
        GameOptions.fov = 75;
        GameOptions.fullScreen = fullScreen;
        GameOptions.maxVoxels = 1000000;
        GameOptions.mesaGpu = strict ? 1 : 0;
        ASSERT_TRUE(InitGraphics());
        player = Player{};
        player.shipPos[0] = 10.0f;
        player.shipPos[1] = 10.0f;
        player.shipPos[2] = 20.0f;
    }

    // Two blocks above the ball's centre, looking down at it.
    void LookDownAtBall() {
        player.shipPos[1] = 12.0f;
        player.pitch = -std::atan(0.25f) / 0.017453292f;
    }

    // Draws two frames (the first one sets the state the next relies on)
    // and reads the back buffer.
    void Draw(const VoxelList& list) {
        DrawFrame(player, list);
        DrawFrame(player, list);
        glFinish();
        pixels.assign(1024 * 768 * 4, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // x from the left, y from the bottom.
    Pixel At(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * 1024 + x) * 4];
        return {p[0], p[1], p[2]};
    }

    bool IsVoxelColour(Pixel p) const {
        const double shade = p.r / static_cast<double>(kRed);
        return p.r > 60 && std::abs(p.g - kGreen * shade) < 4 && std::abs(p.b - kBlue * shade) < 4;
    }

    // Pixels farther than the radius from the window centre.
    std::vector<Pixel> Outside(int radius) const {
        std::vector<Pixel> result;
        for (int y = 0; y < 768; y += 2)
            for (int x = 0; x < 1024; x += 2)
                if ((x - 512) * (x - 512) + (y - 384) * (y - 384) > radius * radius) result.push_back(At(x, y));
        return result;
    }

    TempDir dir;
    bool linked = false;
    Player player{};
    std::vector<uint8_t> pixels;
};

// Every line the loggers write starts with one of these; a checkpoint line
// starts with its label instead.
bool IsLoggerLine(const std::string& line) {
    return line.rfind("info: ", 0) == 0 || line.rfind("WARN: ", 0) == 0 || line.rfind("*ERR: ", 0) == 0;
}

TEST_F(RealWindow, StartsInCompatibilityModeWithNoCheckpointError) {
    Open(false);
    EXPECT_TRUE(Renderer.compatibilityMode);
    EXPECT_TRUE(ErrorLogContains("info: Got compatibility mode \n"));
    EXPECT_TRUE(ErrorLogContains("info: Successfully initialized shaders \n"));
    EXPECT_TRUE(ErrorLogContains("info: Anti-aliasing: 0 samples per pixel asked for, "));
    EXPECT_TRUE(ErrorLogContains("info: MaxMaxVoxels:"));
    EXPECT_FALSE(ErrorLogContains("*ERR:"));
    for (const std::string& line : ErrorLogLines()) EXPECT_TRUE(IsLoggerLine(line)) << line;
    EXPECT_EQ(Gpu.locationBytes, 33000000u);
    EXPECT_EQ(Gpu.colourBytes, 8250000u);
}

// A driver that takes fewer voxels than the budget asks for limits the
// buffers, not the player's setting.
TEST_F(RealWindow, TheDriverLimitShrinksTheBuffersNotTheVoxelBudget) {
    Open(false);
    InitTextureBuffers(16777216);
    EXPECT_EQ(VoxelBufferCapacity(), 1048576u);
    EXPECT_EQ(Gpu.colourBytes, 4194304u);
    EXPECT_EQ(GameOptions.maxVoxels, 1000000u);
    EXPECT_TRUE(GlCheckpoint("after the second buffers"));
}

TEST_F(RealWindow, MultisamplingFollowsAntiAliasing) {
    Open(false, 0);
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
    Open(false, 4);
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_TRUE(ErrorLogContains("info: Anti-aliasing: 4 samples per pixel asked for, "));
}

TEST_F(RealWindow, SoftwareRendererSkipsTheDefaultTwoSamples) {
    Open(false, 2);
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 0);
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_EQ(GameOptions.antiAliasing, 2);
    EXPECT_TRUE(ErrorLogContains("info: Software renderer: no multisampling below 4 samples, AntiAliasing 2"));
}

// The window takes the desktop's size; the options keep the size the
// player's file asked for.
TEST_F(RealWindow, FullScreenTakesTheDesktopSizeAsTheScreenSize) {
    Open(false, 0, 1);
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(GameWindow.desktopWidth, mode->width);
    EXPECT_EQ(GameWindow.desktopHeight, mode->height);
    EXPECT_EQ(GameWindow.width, mode->width);
    EXPECT_EQ(GameWindow.height, mode->height);
    EXPECT_EQ(GameOptions.screenWidth, 1024);
    EXPECT_EQ(GameOptions.screenHeight, 768);
}

TEST_F(RealWindow, MouseCaptureIsAppliedWhenTheFrameIsPresented) {
    Open(false);
    SetMouseCaptured(true);
    EXPECT_EQ(glfwGetInputMode(Renderer.window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    PresentFrame();
    EXPECT_EQ(glfwGetInputMode(Renderer.window, GLFW_CURSOR), GLFW_CURSOR_DISABLED);
    SetMouseCaptured(false);
    PresentFrame();
    EXPECT_EQ(glfwGetInputMode(Renderer.window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}

TEST_F(RealWindow, DrawsShadedVoxelsInTheMiddleWithStarsAround) {
    Open(false);
    LookDownAtBall();
    TestList ball;
    AddBall(ball, 10.0f, 10.0f, 12.0f, 2.0f);
    GpuLink(ball.Publish());
    Draw(ball.list);
    EXPECT_TRUE(GlCheckpoint("test frame"));

    EXPECT_TRUE(IsVoxelColour(At(512, 384)));
    // Seen from above, the voxel steps show their top faces beside their
    // front faces, each in its own fixed shade.
    int top = 0;
    int front = 0;
    for (int y = 250; y < 520; ++y) {
        for (int x = 380; x < 640; ++x) {
            const Pixel p = At(x, y);
            if (!IsVoxelColour(p)) continue;
            if (p.r == kRed) ++top;
            if (std::abs(p.r - kRed * 0.85) < 1.5) ++front;
        }
    }
    EXPECT_GT(top, 500);
    EXPECT_GT(front, 500);

    // Around the ball: a dark sky with stars in it.
    const std::vector<Pixel> sky = Outside(220);
    int stars = 0;
    long total = 0;
    for (const Pixel& p : sky) {
        if (p.Brightest() > 90) ++stars;
        total += p.Brightest();
        EXPECT_FALSE(IsVoxelColour(p) && p.Brightest() > 120);
    }
    EXPECT_GE(stars, 30);
    EXPECT_LT(total / static_cast<long>(sky.size()), 40);
}

TEST_F(RealWindow, StrictModeDrawsTheVoxelsWithoutSkybox) {
    Open(true);
    EXPECT_FALSE(Renderer.compatibilityMode);
    EXPECT_TRUE(ErrorLogContains("WARN: We're in strict mode. Disabling old-style opengl calls \n"));
    TestList ball;
    AddBall(ball, 10.0f, 10.0f, 12.0f, 2.0f);
    GpuLink(ball.Publish());
    Draw(ball.list);
    EXPECT_TRUE(IsVoxelColour(At(512, 384)));
    for (const Pixel& p : Outside(220)) ASSERT_EQ(p.Brightest(), 0);
}

TEST_F(RealWindow, DrawsOnlyWholeVoxelsOfTheList) {
    Open(true);
    // A voxel in the middle of the view, one to its right and a third to
    // its left of which only part is published.
    TestList three;
    three.Add(10.0f, 10.0f, 14.0f, 4.0f, kRed, kGreen, kBlue);
    three.Add(11.5f, 10.0f, 14.0f, 4.0f, kRed, kGreen, kBlue);
    three.Add(8.5f, 10.0f, 14.0f, 4.0f, kRed, kGreen, kBlue);
    struct Case {
        int32_t published;
        bool middle, right, left;
    };
    const Case cases[] = {
        {0, false, false, false}, {3, false, false, false}, {4, true, false, false}, {10, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.published);
        GpuLink(three.Publish(c.published));
        Draw(three.list);
        EXPECT_EQ(IsVoxelColour(At(512, 384)), c.middle);
        EXPECT_EQ(IsVoxelColour(At(512 + 128, 384)), c.right);
        EXPECT_EQ(IsVoxelColour(At(512 - 124, 384)), c.left);
    }
}

TEST_F(RealWindow, UploadStopsAtWhatTheBuffersHold) {
    Open(true);
    const uint32_t capacity = VoxelBufferCapacity();
    TestList many;
    many.floats.assign((static_cast<size_t>(capacity) + 100) * 4, 0.0f);
    many.bytes.assign((static_cast<size_t>(capacity) + 100) * 4, 0);
    VoxelList& list = many.Publish();
    EXPECT_TRUE(GpuLink(list));
    EXPECT_EQ(list.drawnCount, static_cast<int32_t>(capacity) * 4);
    EXPECT_EQ(list.uploaded, 1);
    EXPECT_TRUE(GlCheckpoint("after the upload"));
    // An uploaded list is not sent again.
    list.publishedCount = 8;
    GpuLink(list);
    EXPECT_EQ(list.drawnCount, static_cast<int32_t>(capacity) * 4);
}

// Whatever size the window takes, the view fills it: the viewport is the
// framebuffer, the ball straight ahead sits in its middle at a size set by
// the height (the field of view is vertical), and the GUI scale follows.
// 500 x 300 is below the smallest window the player can make, which a
// window manager may still hand out.
TEST_F(RealWindow, TheViewFitsEveryWindowSize) {
    Open(false);
    TestList ball;
    AddBall(ball, 10.0f, 10.0f, 12.0f, 2.0f);
    const int sizes[][2] = {{500, 300}, {640, 480}, {1280, 720}, {1024, 768}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        glfwSetWindowSize(Renderer.window, size[0], size[1]);
        // Until the window's resize has come back as an event.
        for (int i = 0; i < 200 && (GameWindow.width != size[0] || GameWindow.height != size[1]); ++i)
            glfwWaitEventsTimeout(0.01);
        int width = 0, height = 0;
        glfwGetFramebufferSize(Renderer.window, &width, &height);
        ASSERT_EQ(width, size[0]);
        ASSERT_EQ(height, size[1]);
        // The window keeps what follows from its size; the options keep
        // what the file holds.
        EXPECT_EQ(PassViewSize.width, width);
        EXPECT_EQ(PassViewSize.height, height);
        EXPECT_EQ(GameOptions.screenWidth, 1024);
        EXPECT_EQ(GameOptions.screenHeight, 768);
        EXPECT_FLOAT_EQ(GameWindow.guiScaleX, width / 1920.0f);
        EXPECT_FLOAT_EQ(GameWindow.guiScaleY, height / 1080.0f);
        EXPECT_FLOAT_EQ(GameOptions.guiScaleX, Options{}.guiScaleX);
        EXPECT_FLOAT_EQ(GameWindow.guiScale, std::min(width / 1920.0f, height / 1080.0f));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], width);
        EXPECT_EQ(viewport[3], height);
        EXPECT_FLOAT_EQ(Renderer.projection2d[0], 2.0f / width);
        EXPECT_FLOAT_EQ(Renderer.projection2d[5], 2.0f / height);

        GpuLink(ball.Publish());
        DrawFrame(player, ball.list);
        DrawFrame(player, ball.list);
        glFinish();
        std::vector<uint8_t> shot(static_cast<size_t>(width) * height * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, shot.data());
        int left = width, right = -1, bottom = height, top = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &shot[(static_cast<size_t>(y) * width + x) * 4];
                if (!IsVoxelColour(Pixel{p[0], p[1], p[2]})) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        ASSERT_GE(right, 0) << "no ball in view";
        // The voxels' half-voxel shift moves the ball about 1 % of the height.
        EXPECT_NEAR((left + right) / 2.0, width / 2.0, 0.02 * height);
        EXPECT_NEAR((bottom + top) / 2.0, height / 2.0, 0.02 * height);
        // The ball (radius 2, 8 blocks off) spans 2 * atan(2 / 8) of the 75 degrees.
        const double expected = height * std::tan(std::atan(2.0 / 8.0)) / std::tan(37.5 * 3.14159265 / 180.0);
        EXPECT_NEAR(top - bottom + 1, expected, expected * 0.1);
    }
    EXPECT_TRUE(GlCheckpoint("after resizing"));
}

TEST_F(RealWindow, ClosingTheWindowAsksToQuitAndKeepsItOpen) {
    Open(false);
    QuitFlag = 0;
    SendCloseMessage(Renderer.window);
    for (int i = 0; i < 500 && !QuitFlag; ++i) {
        PresentFrame();
        glfwWaitEventsTimeout(0.02);
    }
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(glfwWindowShouldClose(Renderer.window), GLFW_FALSE);
}

TEST_F(RealWindow, GlCheckpointReportsAPendingErrorWithItsLabel) {
    Open(false);
    glEnable(0x7fff);  // not a capability: GL_INVALID_ENUM
    EXPECT_FALSE(GlCheckpoint("Deliberate"));
    EXPECT_TRUE(ErrorLogContains("\nDeliberate: invalid enumerant\n"));
    EXPECT_TRUE(GlCheckpoint("Deliberate"));
}

}  // namespace
