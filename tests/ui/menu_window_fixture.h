// The menu fixture with a real window on a private virtual X server (the
// click tests send it X events): fonts, GUI images, the HUD, and the 2D
// layer hooked into the frame, drawn with Draw.
#pragma once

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
    VoxelList list{};
};
