#include "ui/menus_block.h"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "menu_fixture.h"

namespace {

constexpr int kFrameWidgets = 7;
constexpr int kComponentsHeader = kFrameWidgets + 1;  // after the facing toggle
constexpr int16_t kColumns[3] = {-570, -280, 10};

class BlockMenu : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_GE(ComponentCategories.size(), 3u);
        ASSERT_GE(MaterialCategories.size(), 3u);
    }
    // The BlockSelect key: open the menu, then the last block page.
    static void PressBlockSelect() {
        ASSERT_EQ(ToggleMenu(GamePlayer), 1);
        ShowLastBlockPage();
    }
    // The header widget of a category, found by its name.
    static int Header(const std::string& name) { return FindLabel(name); }
    static int ThumbY() { return At(Widgets.count - 1).y; }
};

TEST_F(BlockMenu, BlockSelectOpensTheComponentsPageUntilTheMaterialsPageWasUsed) {
    PressBlockSelect();
    EXPECT_EQ(Menu.screen, ScreenComponents);
    EXPECT_STREQ(At(0).label, InterfaceText(62));
    EXPECT_EQ(At(0).image, 59);
    EXPECT_STREQ(At(kFrameWidgets).label, InterfaceText(61));
    Click(0);
    EXPECT_EQ(Menu.screen, ScreenMaterials);
    EXPECT_STREQ(At(0).label, InterfaceText(63));
    ToggleMenu(GamePlayer);
    PressBlockSelect();
    EXPECT_EQ(Menu.screen, ScreenMaterials);
}

// Line 1 lies above the first shown line at the starting position 1.
TEST_F(BlockMenu, EveryCategoryStartsCollapsedOneHeaderPerLine) {
    BuildComponentsPage();
    EXPECT_EQ(Header(ComponentCategories[0].name), -1);
    for (size_t c = 1; c < ComponentCategories.size() && c <= kBlockListLines; ++c) {
        const int header = Header(ComponentCategories[c].name);
        ASSERT_EQ(header, kComponentsHeader + static_cast<int>(c) - 1) << ComponentCategories[c].name;
        EXPECT_EQ(At(header).image, 72);
        EXPECT_EQ(At(header).x, -690);
        EXPECT_EQ(At(header).y, 284 - 42 * (static_cast<int>(c) - 1));
    }
}

TEST_F(BlockMenu, AHeaderClickShowsTheMembersBelowItAndPickingOneSelectsIt) {
    BuildComponentsPage();
    const ComponentCategory& category = ComponentCategories[1];
    ASSERT_GE(category.members.size(), 2u);
    Click(Header(category.name));
    const int header = Header(category.name);
    EXPECT_EQ(At(header).image, 74);
    for (size_t m = 0; m < category.members.size() && m < 6; ++m) {
        const Widget& entry = At(header + 1 + static_cast<int>(m));
        const uint16_t member = category.members[m];
        EXPECT_STREQ(entry.label, ComponentName(member));
        EXPECT_EQ(entry.x, kColumns[m % 3]);
        EXPECT_EQ(entry.y, At(header).y - 42 * (1 + static_cast<int>(m / 3)));
        // The wide list entries (76, selected 78) leave room for the picture.
        EXPECT_EQ(entry.image, member == GamePlayer.buildBlock.Component ? 78 : 76);
    }
    const uint16_t picked = category.members[1];
    Click(header + 2);
    EXPECT_EQ(GamePlayer.buildBlock.Component, picked);
    EXPECT_EQ(At(header + 2).image, 78);  // the wide selected entry
    EXPECT_EQ(At(header + 1).image, picked == category.members[0] ? 78 : 76);
}

TEST_F(BlockMenu, TheMaterialsPagePicksTheMaterial) {
    BuildMaterialsPage();
    const MaterialCategory& category = MaterialCategories[1];
    Click(Header(category.name));
    const uint16_t picked = category.members.back();
    Click(FindLabel(MaterialName(picked)));
    EXPECT_EQ(GamePlayer.buildBlock.Material, picked);
    EXPECT_EQ(At(FindLabel(MaterialName(picked))).image, 78);
}

TEST_F(BlockMenu, TheFacingToggleSwitchesBetweenAutomaticAndFacingOne) {
    BuildComponentsPage();
    EXPECT_EQ(At(kFrameWidgets).image, 3);
    Click(kFrameWidgets);
    EXPECT_EQ(BlockFacing(GamePlayer.buildBlock), 1);
    EXPECT_EQ(At(kFrameWidgets).image, 5);
    SetBlockFacing(GamePlayer.buildBlock, 4);
    SetBlockRotation(GamePlayer.buildBlock, 2);
    Click(kFrameWidgets);
    EXPECT_EQ(BlockFacing(GamePlayer.buildBlock), 0);
    EXPECT_EQ(BlockRotation(GamePlayer.buildBlock), 0);
    EXPECT_EQ(At(kFrameWidgets).image, 3);
}

TEST_F(BlockMenu, AShortListDoesNotScrollAndKeepsTheThumbAtTheTop) {
    ComponentCategories.assign(10, ComponentCategory{});
    for (size_t c = 0; c < 10; ++c) ComponentCategories[c].name = "Category" + std::to_string(c);
    EXPECT_TRUE(BuildComponentsPage());
    ScrollBlockList(ScrollDown);
    EXPECT_EQ(Menu.componentListPosition, 1);
    EXPECT_EQ(ThumbY(), 220);
    EXPECT_EQ(Header("Category1"), kComponentsHeader);
}

TEST_F(BlockMenu, ScrollingDownStopsWithTheLastLineInView) {
    for (ComponentCategory& category : ComponentCategories) category.expanded = true;
    int lines = 0;
    for (const ComponentCategory& category : ComponentCategories) {
        lines += 1 + static_cast<int>((category.members.size() + 2) / 3);
    }
    ASSERT_GT(lines, kBlockListLines + 2);
    BuildComponentsPage();
    EXPECT_EQ(ThumbY(), 220);
    for (int i = 0; i < lines + 5; ++i) ScrollBlockList(ScrollDown);
    EXPECT_EQ(Menu.componentListPosition, lines - kBlockListLines);
    const float share = std::min(float(lines - kBlockListLines) / float(lines - 16), 1.0f);
    EXPECT_EQ(ThumbY(), static_cast<int16_t>(220 - 450 * share));
    ScrollBlockList(ScrollUp);
    EXPECT_EQ(Menu.componentListPosition, lines - kBlockListLines - 1);
}

// Clicking the scroll arrows runs the same scroll.
TEST_F(BlockMenu, TheScrollArrowsScrollThePage) {
    for (MaterialCategory& category : MaterialCategories) category.expanded = true;
    BuildMaterialsPage();
    const int down = Widgets.count - 2;
    EXPECT_EQ(At(down).image, 17);
    Click(down);
    EXPECT_EQ(Menu.materialListPosition, 2);
    Click(Widgets.count - 3);
    EXPECT_EQ(Menu.materialListPosition, 1);
}

// The materials position has 6 bits: one line down from 63 is 0, which
// leaves the page as it was.
TEST_F(BlockMenu, TheMaterialsPositionWrapsToZeroWithoutARebuild) {
    Menu.materialListPosition = 63;
    BuildMaterialsPage();
    const int widgets = Widgets.count;
    Widgets.widgets[0].x = 1234;  // a rebuild would put it back
    ScrollBlockList(ScrollDown);
    EXPECT_EQ(Menu.materialListPosition, 0);
    EXPECT_EQ(At(0).x, 1234);
    EXPECT_EQ(Widgets.count, widgets);
}

// Typing on a block page keeps the members whose names hold the text, in
// open categories; Backspace and Escape take it back; the block-menu key
// still closes the page while nothing is typed.
TEST_F(BlockMenu, TypingFiltersTheListByName) {
    PressBlockSelect();
    auto type = [](const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            const int key = std::toupper(static_cast<unsigned char>(*c));
            ASSERT_TRUE(BlockFilterTakesKey(key)) << *c;
            TypeBlockFilter(*c);
        }
    };
    type("LaMp");
    EXPECT_EQ(BlockFilter(), "lamp");
    int members = 0;
    for (int i = 0; i < Widgets.count; ++i) {
        const Widget& widget = At(i);
        if (widget.action == nullptr || widget.argument < 1 || widget.image != 76) continue;
        ++members;
        std::string name = ComponentName(static_cast<size_t>(widget.argument));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(name.find("lamp"), std::string::npos) << name;
    }
    EXPECT_GE(members, 5);  // the five lamp colours, without opening a category
    EXPECT_GE(FindLabel("> lamp_"), 0);

    EXPECT_TRUE(BlockFilterTakesKey(kKeyBackspace));
    EXPECT_EQ(BlockFilter(), "lam");
    EXPECT_FALSE(BlockFilterTakesKey(GameOptions.keyBlockSelect));  // closes the page, text or not
    EXPECT_TRUE(BlockFilterTakesKey(kKeyEscape));
    EXPECT_EQ(BlockFilter(), "");
    EXPECT_FALSE(BlockFilterTakesKey(GameOptions.keyBlockSelect));  // closes the page again
    EXPECT_FALSE(BlockFilterTakesKey(kKeyEscape));
    TypeBlockFilter('x');  // a character whose key went elsewhere is not typed
    EXPECT_EQ(BlockFilter(), "");
}

// Each page keeps its own filter, and a filter that keeps nothing says so.
TEST_F(BlockMenu, EachPageFiltersOnItsOwnAndSaysWhenNothingMatches) {
    PressBlockSelect();
    auto type = [](const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            ASSERT_TRUE(BlockFilterTakesKey(std::toupper(static_cast<unsigned char>(*c)))) << *c;
            TypeBlockFilter(*c);
        }
    };
    type("zzzz");
    EXPECT_GE(FindLabel("No matches"), 0);
    Click(0);  // the materials tab
    ASSERT_EQ(Menu.screen, ScreenMaterials);
    EXPECT_EQ(BlockFilter(), "");
    EXPECT_EQ(FindLabel("No matches"), -1);
    EXPECT_GE(FindText(TextTypeToFilter), 0);
    type("st");
    Click(0);  // back to the components
    EXPECT_EQ(BlockFilter(), "zzzz");
    Click(0);
    EXPECT_EQ(BlockFilter(), "st");
}

// The right column shows the chosen block by name with its category.
TEST_F(BlockMenu, TheChosenBlockStandsInTheRightColumnWithItsNameAndCategory) {
    PressBlockSelect();
    const ComponentDef& chosen = ComponentRow(GamePlayer.buildBlock.Component);
    auto inRightColumn = [](const std::string& label) {
        for (int i = 0; i < Widgets.count; ++i)
            if (label == At(i).label && At(i).x > 250) return true;
        return false;
    };
    EXPECT_TRUE(inRightColumn(chosen.displayName));
    EXPECT_TRUE(inRightColumn(chosen.categories[0]));
    Click(0);
    EXPECT_TRUE(inRightColumn(MaterialTable[GamePlayer.buildBlock.Material].displayName));
}

}  // namespace
