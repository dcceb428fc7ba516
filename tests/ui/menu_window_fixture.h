// The menu fixture with a real window on a private virtual X server (the
// click tests send it X events): fonts, GUI images, the HUD, and the 2D
// layer hooked into the frame, drawn with Draw.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/error_log.h"
#include "menu_fixture.h"
#include "render/frame.h"
#include "render/text.h"
#include "render/window.h"
#include "support/private_display.h"
#include "ui/hud.h"
#include "voxel/voxel_list.h"

class MenuWindowTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ErrorLogInit();
        GameOptions.screenWidth = 1024;
        GameOptions.screenHeight = 768;
        GameOptions.antiAliasing = 0;
        ASSERT_TRUE(UsePrivateDisplay());
        ASSERT_TRUE(InitGraphics());
        InitFonts();
        ASSERT_EQ(LoadGuiImageTable(), 0);
        InitHud();
        SetFrameOverlay(DrawInterfaceLayer);
    }
    void Draw() { DrawFrame(GamePlayer, list); }
    // Resizes the window and sets the interface scale (0: automatic).
    bool UseWindow(int width, int height, float scale) {
        GameOptions.interfaceScale = scale;
        glfwSetWindowSize(Renderer.window, width, height);
        for (int i = 0; i < 1000 && (GameWindow.width != width || GameWindow.height != height); ++i)
            glfwWaitEventsTimeout(0.01);
        OnWindowResize(width, height);  // the factor of the scale set above
        return GameWindow.width == width && GameWindow.height == height;
    }
    VoxelList list{};
};
