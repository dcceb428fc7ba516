// A working directory with the shipped definitions and language file, the
// tables loaded, the widget list and menu state fresh, and clicks made the
// way the mouse handler makes them: pointer over a widget, hover marks
// recomputed, then MenuClick. The options file is the directory's own, so
// the done button never writes into the source tree.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "defs/component.h"
#include "defs/language.h"
#include "defs/material.h"
#include "defs/options.h"
#include "input/ui_mode.h"
#include "player/collision.h"
#include "player/player.h"
#include "render/draw2d.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "support/temp_dir.h"
#include "ui/menu_state.h"
#include "ui/menus.h"
#include "ui/tutorial.h"
#include "ui/widgets.h"

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.MirrorRealConfig();
        ResetOptions();
        ResetWindowMetrics();
        ResetCollisionState();
        GameOptions.tutorial = 0;
        ASSERT_NE(LoadMaterialTable(), 0);
        ASSERT_NE(LoadComponentTable(), 0);
        ASSERT_EQ(LoadLanguage(), 1);
        BuildComponentCategories();
        BuildMaterialCategories();
        // What the hover marks and the drawing read of the image table; no
        // textures are needed for clicks.
        for (const GuiImageRow& row : kGuiImageRows) {
            GuiImages[row.image].width = row.width;
            GuiImages[row.image].height = row.height;
            GuiImages[row.image].flags = row.flags;
        }
        InitPlayer(GamePlayer);
        InitWidgets();
        InitMenuState();
    }
    void TearDown() override {
        ClearWidgets();
        ResetUiMode();
        UiToggleAllowed = 0;
    }

    // Pointer over widget `index` alone, as after a drawing, then a click.
    static uint8_t Click(int index) {
        EXPECT_GE(index, 0);
        for (int i = 0; i < Widgets.count; ++i) Widgets.widgets[i].hitArea = HitArea{0, 0, 0, 0};
        if (index >= 0) Widgets.widgets[index].hitArea = HitArea{-1, 1, -1, 1};
        PointerX = 0;
        PointerY = 0;
        UpdateHover();
        return MenuClick(GamePlayer);
    }
    // The first widget whose label is interface text `number`; -1 if none.
    static int FindText(int number) { return FindLabel(InterfaceText(number)); }
    static int FindLabel(const std::string& label) {
        for (int i = 0; i < Widgets.count; ++i) {
            if (label == Widgets.widgets[i].label) return i;
        }
        return -1;
    }
    static const Widget& At(int index) { return Widgets.widgets[index]; }

    TempDir dir;
};
