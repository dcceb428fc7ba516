// The menu drawn in a real window on the virtual X server: drawing records
// where each widget is, so the pointer over a drawn button hovers and clicks it.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "menu_fixture.h"
#include "render/frame.h"
#include "render/text.h"
#include "render/window.h"
#include "ui/hud.h"
#include "ui/menus_block.h"
#include "voxel/voxel_list.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb ReadPixel(int x, int y) {
    glFinish();
    uint8_t p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

class MenuWindow : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ErrorLogInit();
        GameOptions.screenWidth = 1024;
        GameOptions.screenHeight = 768;
        GameOptions.antiAliasing = 0;
        ASSERT_TRUE(InitGraphics());
        InitFonts();
        ASSERT_EQ(LoadGuiImageTable(), 0);
        InitHud();
        SetFrameOverlay(DrawInterfaceLayer);
    }
    void Draw() { DrawFrame(GamePlayer, list); }
    VoxelList list{};
};

// One window per process: both checks share it.
TEST_F(MenuWindow, TheDrawnQuitButtonQuitsAndTheBlockPagesShowTheTutorialBox) {
    ASSERT_EQ(ToggleMenu(GamePlayer), 1);
    Draw();
    PointerX = 0;
    PointerY = static_cast<int16_t>(-400 * GameWindow.guiScale);
    UpdateHover();
    EXPECT_TRUE(At(3).hover);
    EXPECT_EQ(MenuClick(GamePlayer), MenuClickQuit);

    // The box sits in the top right corner while the tutorial runs.
    BuildComponentsPage();
    Draw();
    const Rgb without = ReadPixel(1024 - 40, 768 - 40);
    ASSERT_TRUE(StartTutorial());
    NextTutorialStep(GamePlayer);
    Draw();
    const Rgb with = ReadPixel(1024 - 40, 768 - 40);
    EXPECT_GT(with.g - with.r, without.g - without.r + 10) << with.r << " " << with.g << " " << with.b;
    EndTutorial();
}

}  // namespace
