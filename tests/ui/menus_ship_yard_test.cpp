#include "ui/menus_ship_yard.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "building/ship_yard.h"
#include "core/helpers.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "io/ship_file.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "render/window.h"
#include "support/block_rows.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "ui/input_handlers.h"
#include "ui/menu_fixture.h"
#include "ui/text_entry_input.h"
#include "ui/text_entry_line.h"
#include "world/block_access.h"
#include "world/ship_list.h"

namespace fs = std::filesystem;

namespace {

class ShipYardPage : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(StartShipList());
        GamePlayer.shipIndex = 0;
        ASSERT_EQ(PlaceBlock(WorldShips.Ships[0], MakeBlock(2), 5000, 5000, 5000), 1);
        ASSERT_TRUE(SaveShip(WorldShips.Ships[0]));
        SaveShipOf("Alpha", 3);
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
    }
    // Saves a ship of n blocks in a row along x from 5000, without touching the ship list.
    // SaveName is an owned array, so the old one is deleted before the copy replaces it, and
    // FreeShip releases the ship at the end.
    static void SaveShipOf(const char* name, int n) {
        Ship ship;
        InitShip(ship);
        ASSERT_TRUE(CreateRoot(ship));
        for (int i = 0; i < n; ++i) ASSERT_EQ(PlaceBlock(ship, MakeBlock(2), 5000 + i, 5000, 5000), 1);
        delete[] ship.SaveName;
        ship.SaveName = CopyString(name);
        ASSERT_TRUE(SaveShip(ship));
        FreeShip(ship);
    }
    // A click as the mouse handler makes it: the page's request runs after.
    static void ClickPage(int index) {
        Click(index);
        RunShipYardRequest();
    }
    static int Button(const char* label) { return FindLabel(label); }
};

TEST_F(ShipYardPage, TheMainMenuButtonShowsEveryShipWithItsBlocks) {
    ClickPage(4);
    EXPECT_EQ(Menu.screen, ScreenShipYard);
    const int current = FindLabel("Default (current)");
    ASSERT_GE(current, 0);
    EXPECT_EQ(At(current).image, 25);  // selected
    const int alpha = FindLabel("Alpha");
    ASSERT_GE(alpha, 0);
    // The block count is the widget right after the ship's name.
    EXPECT_STREQ(At(alpha + 1).label, "3");  // one character, shown all the same
    EXPECT_STREQ(At(current + 1).label, "1");
}

// The page's buttons, at the size they are drawn at (larger on a small
// window), lie wholly in the window, clear of each other and below the
// ship list, on a wide, a 4:3 and the smallest window.
TEST_F(ShipYardPage, EveryButtonLiesWhollyInTheWindowAndApartFromTheOthers) {
    const struct { int width, height; } windows[] = {{1920, 1080}, {1024, 768}, {640, 480}};
    for (const auto& window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        // What the window's resize handler keeps for the layout.
        GameWindow.guiScaleX = window.width / 1920.0f;
        GameWindow.guiScaleY = window.height / 1080.0f;
        GameWindow.guiScale = std::min(GameWindow.guiScaleX.load(), GameWindow.guiScaleY.load());
        GameWindow.interfaceFactor = InterfaceFactor(0.0f, window.width, window.height, 1.0f);
        const float halfWidth = 960.0f * GameWindow.guiScaleX / GameWindow.guiScale;
        const float halfHeight = 540.0f * GameWindow.guiScaleY / GameWindow.guiScale;
        BuildShipYard();
        std::vector<int> buttons;
        for (int i = 0; i < Widgets.count; ++i) {
            if (At(i).image == GuiButton) buttons.push_back(i);
        }
        ASSERT_EQ(buttons.size(), 7u);
        const float w = GuiImages[GuiButton].width * GameWindow.interfaceFactor;
        const float h = GuiImages[GuiButton].height * GameWindow.interfaceFactor;
        ASSERT_GT(w, 0.0f);
        for (size_t a = 0; a < buttons.size(); ++a) {
            const Widget& one = At(buttons[a]);
            EXPECT_LE(std::abs(one.x) + w / 2, halfWidth) << "button " << a;
            EXPECT_LE(std::abs(one.y) + h / 2, halfHeight) << "button " << a;
            EXPECT_LT(one.y + h / 2, kShipYardListTop - kShipYardLines * kShipYardLineStep)
                << "button " << a << " covers the list";
            for (size_t b = a + 1; b < buttons.size(); ++b) {
                const Widget& other = At(buttons[b]);
                EXPECT_TRUE(std::abs(one.x - other.x) >= w || std::abs(one.y - other.y) >= h)
                    << "buttons " << a << " and " << b;
            }
        }
    }
    ResetWindowMetrics();
}

TEST_F(ShipYardPage, DuplicateDeleteAndOpenActOnTheSelectedShip) {
    ClickPage(4);
    ClickPage(FindLabel("Alpha"));
    EXPECT_EQ(At(FindLabel("Alpha")).image, 25);
    ClickPage(Button("Duplicate"));
    EXPECT_TRUE(fs::exists("saves/Alpha copy.sts"));
    ASSERT_GE(FindLabel("Alpha copy"), 0);

    // Alpha is still the selected ship after duplicating, so this removes the original and not the
    // copy. The file is moved to saves/deleted.
    ClickPage(Button("Delete"));
    EXPECT_FALSE(fs::exists("saves/Alpha.sts"));
    EXPECT_TRUE(fs::exists("saves/deleted/Alpha.sts"));
    // Only a whole label matches, as "Alpha copy" is still listed.
    EXPECT_EQ(FindLabel("Alpha"), -1);

    ClickPage(FindLabel("Alpha copy"));
    ClickPage(Button("Open"));
    EXPECT_EQ(UiMode, UiPlay);  // back to building
    EXPECT_EQ(CurrentShipName(), "Alpha copy");
    // The third block tells the ships apart: the fixture's current ship has one only at x 5000.
    EXPECT_TRUE(BlockExists(WorldShips.Ships[0], 5002, 5000, 5000));
}

// The name is asked for in a field of its own under the question, and the
// page comes back with the outcome.
TEST_F(ShipYardPage, RenameAsksForTheNameOnTheTextLineAndRenamesOnEnter) {
    ClickPage(4);
    ClickPage(FindLabel("Alpha"));
    ClickPage(Button("Rename"));
    ASSERT_EQ(UiMode, UiTextEntry);
    EXPECT_STREQ(TextEntry.prompt, "Type the ship's new name, then Enter");
    for (char c : std::string("Swift")) OnChar(c, 1);  // every typed character counts
    TextEntryKey(kKeyEnter);
    EXPECT_EQ(TextEntry.prompt[0], 0);
    EXPECT_TRUE(fs::exists("saves/Swift.sts"));
    EXPECT_FALSE(fs::exists("saves/Alpha.sts"));
    ASSERT_EQ(UiMode, UiMenu);
    EXPECT_EQ(Menu.screen, ScreenShipYard);
    EXPECT_GE(FindLabel("Rename of Alpha to Swift"), 0);
    EXPECT_EQ(At(FindLabel("Swift")).image, GuiChosenEntry);
}

// An outcome belongs to the visit it came from.
TEST_F(ShipYardPage, ComingBackFromTheMainMenuShowsNoOutcomeOfAnEarlierVisit) {
    ClickPage(4);
    ClickPage(FindLabel("Alpha"));
    ClickPage(Button("Duplicate"));
    ASSERT_GE(FindLabel("Copy of Alpha as Alpha copy"), 0);
    ClickPage(Button("Back"));
    ClickPage(4);
    EXPECT_EQ(Menu.screen, ScreenShipYard);
    EXPECT_EQ(FindLabel("Copy of Alpha as Alpha copy"), -1);
}

TEST_F(ShipYardPage, BackLeadsToTheMainMenuAndTheBlueprintListSaysWhenEmpty) {
    ClickPage(4);
    ClickPage(Button("Blueprints"));
    EXPECT_EQ(Menu.screen, ScreenBlueprints);
    EXPECT_GE(FindLabel("No blueprints yet: Ctrl+B saves the clipboard as one"), 0);
    // Back skips the ship yard, although the list was opened from there.
    ClickPage(Button("Back"));
    EXPECT_EQ(Menu.screen, ScreenMainMenu);
}

// The shipped language file as it was before the page's texts: its lines
// from the ship column head to the rename hint left out.
std::string FileWithoutYardTexts() {
    std::ifstream real(SourceDir() + "/config/language/english");
    std::ostringstream kept;
    std::string line;
    for (int number = 1; std::getline(real, line); ++number)
        if (number < TextShipColumn || number > kLastNamedText) kept << line << '\n';
    return kept.str();
}

TEST_F(ShipYardPage, ALanguageFileWithoutThePageTextsShowsItInEnglish) {
    dir.WriteFile("config/language/older", FileWithoutYardTexts());
    SetOptionText(GameOptions.language, "older");
    ASSERT_EQ(LoadLanguage(), 1);
    EXPECT_TRUE(ErrorLogContains("English stands in from line 122"));
    ClickPage(4);
    ASSERT_EQ(Menu.screen, ScreenShipYard);
    for (const char* label : {"Ship", "Blocks", "Mass", "Last saved", "Default (current)", "New", "Open", "Rename",
                              "Duplicate", "Delete", "Blueprints", "Back"})
        EXPECT_GE(FindLabel(label), 0) << label;
    EXPECT_EQ(FindLabel("0 #MatStart"), -1);
    ClickPage(Button("Blueprints"));
    EXPECT_GE(FindLabel("No blueprints yet: Ctrl+B saves the clipboard as one"), 0);
}

TEST_F(ShipYardPage, ThePageTakesItsTextsFromTheLanguageFile) {
    std::string file;
    for (int number = 1; number < TextShipColumn; ++number) file += InterfaceText(number) + std::string("\n");
    for (int number = TextShipColumn; number <= kLastNamedText; ++number) {
        file += number == TextYardCopied ? "Twin {2} of {1}\n" : "T" + std::to_string(number) + "\n";
    }
    dir.WriteFile("config/language/other", file + "0 #MatStart\n0 #ComStart\n0 #CatStart\n");
    SetOptionText(GameOptions.language, "other");
    ASSERT_EQ(LoadLanguage(), 1);
    ClickPage(4);
    for (const char* label : {"T122", "T123", "T124", "T125", "Default T126", "T127", "T133"})
        EXPECT_GE(FindLabel(label), 0) << label;
    EXPECT_EQ(FindLabel("Duplicate"), -1);
    ClickPage(FindLabel("Default T126"));
    ClickPage(Button("T130"));  // duplicate: the outcome in the file's words
    EXPECT_GE(FindLabel("Twin Default copy of Default"), 0);
    ClickPage(Button("T132"));
    EXPECT_GE(FindLabel("T135"), 0);
    ClickPage(Button("T133"));
    EXPECT_EQ(Menu.screen, ScreenMainMenu);
}

}  // namespace
