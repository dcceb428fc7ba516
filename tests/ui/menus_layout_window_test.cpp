// Every menu page laid out in a real window at 640 x 480, 1024 x 768 and
// 1920 x 1080, at interface scales 100 % and 200 %: each widget and its
// label inside the window, each label inside its own box where it is drawn
// on it, and no two widgets over each other. The rectangles are the ones
// the real drawing records for hovering and clicking.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "menu_window_fixture.h"
#include "net/client_link.h"
#include "ui/key_bindings.h"
#include "ui/menus_block.h"
#include "ui/menus_key_help.h"
#include "ui/menus_online.h"
#include "ui/menus_settings.h"
#include "ui/menus_ship_yard.h"
#include "world/ship_list.h"

namespace {

struct Page {
    const char* name;
    std::function<void()> build;
    bool grows = false;  // has room to grow at 200 %
};

// Images a page lays its widgets on, and the pieces meant to lie on another.
bool Background(uint8_t image) {
    return image == GuiTabBackground || image == GuiTabDivider || image == GuiListPanel || image == GuiPreviewPanel ||
           image == GuiPreviewSquare || image == GuiBackdrop;
}
bool OnItsBar(uint8_t a, uint8_t b) {
    auto is = [](uint8_t image, uint8_t base) { return image == base || image == base + 1; };
    auto onBar = [&](uint8_t piece, uint8_t bar) {
        return (is(piece, GuiSliderKnob) && is(bar, GuiSliderBar)) ||
               ((is(piece, GuiScrollUp) || is(piece, GuiScrollDown) || is(piece, GuiScrollThumb)) &&
                bar == GuiScrollBar);
    };
    return onBar(a, b) || onBar(b, a);
}
bool Apart(const HitArea& a, const HitArea& b) {
    return a.xTo <= b.xFrom || b.xTo <= a.xFrom || a.yTo <= b.yFrom || b.yTo <= a.yFrom;
}
std::string Describe(const Widget& w) {
    return std::string("'") + w.label + "' (image " + std::to_string(w.image) + " at " + std::to_string(w.x) + ", " +
           std::to_string(w.y) + ")";
}

class MenuLayout : public MenuWindowTest {
protected:
    void SetUp() override {
        MenuWindowTest::SetUp();
        ASSERT_TRUE(StartShipList());
        GamePlayer.shipIndex = 0;
        UiToggleAllowed = 1;
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
    }
    void TearDown() override {
        StartRebinding(kNoAction);
        MenuWindowTest::TearDown();
    }

    // Two frames: a plain label's box follows its text as drawn before.
    void DrawTwice() {
        Draw();
        Draw();
    }

    static void CheckPage() {
        const int halfW = GameWindow.width / 2, halfH = GameWindow.height / 2;
        for (int i = 0; i < Widgets.count; ++i) {
            const Widget& w = Widgets.widgets[i];
            if (Background(w.image)) continue;
            const HitArea& a = w.hitArea;
            EXPECT_TRUE(a.xFrom >= -halfW && a.xTo <= halfW && a.yFrom >= -halfH && a.yTo <= halfH)
                << Describe(w) << " leaves the window";
            // A label drawn on its box (not beside or above it) stays on it.
            const GuiImage& entry = GuiImages[w.image];
            const bool onItsBox = entry.textOffset == 0.0f || w.image == GuiPageTab || w.image == GuiPageTab + 1;
            if (onItsBox && w.label[0] != '\0') {
                EXPECT_TRUE(a.xFrom >= w.quadArea.xFrom - 1 && a.xTo <= w.quadArea.xTo + 1)
                    << Describe(w) << ": the label runs out of its box";
            }
            for (int j = 0; j < i; ++j) {
                const Widget& other = Widgets.widgets[j];
                if (Background(other.image) || OnItsBar(w.image, other.image)) continue;
                EXPECT_TRUE(Apart(a, other.hitArea)) << Describe(w) << " overlaps " << Describe(other);
            }
        }
    }
};

TEST_F(MenuLayout, EveryPageFitsTheWindowAtEachSizeAndScale) {
    const std::vector<Page> pages = {
        {"main menu", [] { BuildMainMenu(); }, true},
        {"text screen", [] { BuildTextScreen(); }},
        {"graphics", [] { BuildSettingsTab(ScreenGraphicsTab); }, true},
        {"interface", [] { BuildSettingsTab(ScreenInterfaceTab); }, true},
        {"controls", [] { BuildSettingsTab(ScreenControlsTab); }, true},
        {"controls, rebinding Use",
         [] {
             StartRebinding(0);
             BuildSettingsTab(ScreenControlsTab);
         }},
        {"sound", [] { BuildSettingsTab(ScreenSoundTab); }, true},
        {"advanced", [] { BuildSettingsTab(ScreenAdvancedTab); }, true},
        {"components",
         [] {
             for (BlockCategory& category : ComponentCategories) category.expanded = true;
             BuildComponentsPage();
         }},
        {"materials",
         [] {
             for (BlockCategory& category : MaterialCategories) category.expanded = true;
             BuildMaterialsPage();
         }},
        {"ship yard", [] { EnterShipYard(); }},
        {"key help", [] { BuildKeyHelp(); }},
        {"online", [] { BuildOnlinePage(); }},
        {"online, a join refused",
         [] {
             StartJoin("127.0.0.1:1", "", 0.0);
             BuildOnlinePage();
         }},
    };
    const struct { int width, height; } sizes[] = {{640, 480}, {1024, 768}, {1920, 1080}};
    for (const auto& size : sizes) {
        for (const float scale : {1.0f, 2.0f}) {
            ASSERT_TRUE(UseWindow(size.width, size.height, scale)) << size.width;
            for (const Page& page : pages) {
                SCOPED_TRACE(std::string(page.name) + " at " + std::to_string(size.width) + " x " +
                             std::to_string(size.height) + ", " + std::to_string(static_cast<int>(scale * 100)) + " %");
                page.build();
                DrawTwice();
                CheckPage();
                // The main menu and the settings grow with the scale as far as they fit.
                if (scale > 1.0f && page.grows) EXPECT_GT(Widgets.factor, 1.1f);
                StartRebinding(kNoAction);
            }
        }
    }
}

// At 640 x 480 the automatic scale is 140 %: the menu's text is drawn at it,
// not at the size the small window alone would give.
TEST_F(MenuLayout, TheAutomaticScaleOfASmallWindowGrowsTheMenuText) {
    ASSERT_TRUE(UseWindow(640, 480, 0.0f));
    ASSERT_FLOAT_EQ(GameWindow.interfaceFactor, 1.4f);
    BuildMainMenu();
    DrawTwice();
    EXPECT_FLOAT_EQ(Widgets.factor, GameWindow.interfaceFactor);
    CheckPage();
}

// After Escape cleared the filter, the frames the render step draws fit the
// filter's box to "Type to filter" again, with nothing else moving.
TEST_F(MenuLayout, TheFilterBoxFitsItsHintAgainOnceEscapeClearsTheFilter) {
    ASSERT_TRUE(UseWindow(1024, 768, 0.0f));
    BuildComponentsPage();
    for (const char c : std::string("lamp")) {
        ASSERT_TRUE(BlockFilterTakesKey(std::toupper(c)));
        TypeBlockFilter(c);
    }
    DrawTwice();
    RequestRedraw();  // the key's own frame, as the window's key callback asks
    ASSERT_TRUE(BlockFilterTakesKey(kKeyEscape));
    for (int frames = 0; frames < 10 && FrameDue(GamePlayer, 0.0); ++frames) Draw();
    const int hint = FindText(TextTypeToFilter);
    ASSERT_GE(hint, 0);
    const Widget& box = Widgets.widgets[hint];
    EXPECT_TRUE(box.hitArea.xFrom >= box.quadArea.xFrom - 1 && box.hitArea.xTo <= box.quadArea.xTo + 1)
        << "the hint runs out of its box";
}

}  // namespace
