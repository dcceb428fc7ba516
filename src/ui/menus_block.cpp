#include "ui/menus_block.h"

#include <algorithm>
#include <vector>

#include "defs/component.h"
#include "defs/language.h"
#include "defs/material.h"
#include "player/player.h"
#include "render/gui_images.h"
#include "ui/menu_state.h"
#include "ui/menus.h"
#include "ui/widgets.h"

constexpr int16_t kMemberColumns[3] = {-570, -280, 10};
constexpr int16_t kScrollX = -761;
constexpr int16_t kThumbTop = 220;

static void AddPageFrame(bool componentsPage, WidgetAction otherPage) {
    // The tab of the other page comes first and opens it; the shown page's tab sits on top.
    if (componentsPage) {
        AddWidget(GuiPageTab, TextMaterials, "", -680, 450, otherPage, kOwnIndexArgument);
    } else {
        AddWidget(GuiPageTab, TextComponents, "", -380, 458, otherPage, kOwnIndexArgument);
    }
    AddWidget(GuiListPanel, 0, "", 0, -50, nullptr, kOwnIndexArgument);
    AddWidget(GuiPreviewPanel, 0, "", 560, -50, nullptr, kOwnIndexArgument);
    AddWidget(GuiPreviewSquare, 0, "", 200, -220, nullptr, kOwnIndexArgument);
    AddWidget(GuiTabDivider, 0, "", 200, -50, nullptr, kOwnIndexArgument);
    AddWidget(GuiTabBackground, 0, "", 0, -55, nullptr, kOwnIndexArgument);
    if (componentsPage) {
        AddWidget(GuiPageTab, TextComponents, "", -380, 458, nullptr, kOwnIndexArgument);
    } else {
        AddWidget(GuiPageTab, TextMaterials, "", -680, 450, nullptr, kOwnIndexArgument);
    }
}

static void ScrollUpAction(int32_t) {
    ScrollBlockList(ScrollUp);
}

static void ScrollDownAction(int32_t) {
    ScrollBlockList(ScrollDown);
}

// The list of a page's categories from the list position on; answers
// whether fewer than kBlockListLines lines were shown.
static bool AddCategoryList(const std::vector<BlockCategory>& categories, int position, uint16_t selected,
                            const char* (*memberName)(size_t), WidgetAction expand, WidgetAction pick) {
    int line = 0;
    int shown = 0;
    auto lineShown = [&]() { return ++line > position && shown < kBlockListLines; };
    auto lineY = [&]() { return static_cast<int16_t>(284 - 42 * shown++); };
    for (size_t c = 0; c < categories.size(); ++c) {
        const BlockCategory& category = categories[c];
        if (lineShown()) {
            AddWidget(category.expanded ? GuiExpanded : GuiCollapsed, 0, category.name.c_str(), -690, lineY(),
                      expand, static_cast<int32_t>(c));
        }
        if (!category.expanded) continue;
        for (size_t first = 0; first < category.members.size(); first += 3) {
            if (!lineShown()) continue;
            const int16_t y = lineY();
            const size_t end = std::min(first + 3, category.members.size());
            for (size_t m = first; m < end; ++m) {
                const uint16_t member = category.members[m];
                AddWidget(member == selected ? GuiChosenEntry : GuiEntry, 0, memberName(member),
                          kMemberColumns[m - first], y, pick, member);
            }
        }
    }
    int16_t thumb = kThumbTop;
    if (position >= 2 && shown >= kBlockListLines) {
        const float share = std::min(static_cast<float>(position) / static_cast<float>(line - 16), 1.0f);
        thumb = static_cast<int16_t>(kThumbTop - 450.0f * share);
    }
    AddWidget(GuiScrollBar, 0, "", kScrollX, -10, nullptr, kOwnIndexArgument);
    AddWidget(GuiScrollUp, 0, "", kScrollX, 280, ScrollUpAction, kOwnIndexArgument);
    AddWidget(GuiScrollDown, 0, "", kScrollX, -300, ScrollDownAction, kOwnIndexArgument);
    AddWidget(GuiScrollThumb, 0, "", kScrollX, thumb, nullptr, kOwnIndexArgument);
    return shown < kBlockListLines;
}

static void ShowComponentsAction(int32_t) {
    BuildComponentsPage();
}

static void ShowMaterialsAction(int32_t) {
    BuildMaterialsPage();
}

static void ExpandComponentCategory(int32_t category) {
    if (category >= 0 && static_cast<size_t>(category) < ComponentCategories.size()) {
        ComponentCategories[category].expanded = !ComponentCategories[category].expanded;
    }
    BuildComponentsPage();
}

static void ExpandMaterialCategory(int32_t category) {
    if (category >= 0 && static_cast<size_t>(category) < MaterialCategories.size()) {
        MaterialCategories[category].expanded = !MaterialCategories[category].expanded;
    }
    BuildMaterialsPage();
}

static void PickComponent(int32_t row) {
    GamePlayer.buildBlock.Component = static_cast<uint16_t>(row);
    BuildComponentsPage();
}

static void PickMaterial(int32_t row) {
    GamePlayer.buildBlock.Material = static_cast<uint16_t>(row);
    BuildMaterialsPage();
}

// Automatic facing, or facing 1 to start from; either way rotation 0.
static void FacingToggleAction(int32_t self) {
    Block& block = GamePlayer.buildBlock;
    SetBlockFacing(block, BlockFacing(block) == FacingAutomatic ? FacingMinusZ : FacingAutomatic);
    SetBlockRotation(block, 0);
    if (self >= 0 && self < Widgets.count) {
        Widgets.widgets[self].image = BlockFacing(block) == FacingAutomatic ? GuiToggleOn : GuiToggleOff;
    }
}

bool BuildComponentsPage() {
    ClearWidgets();
    Menu.screen = ScreenComponents;
    Menu.lastBlockPage = LastPageComponents;
    AddPageFrame(true, ShowMaterialsAction);
    const bool automatic = BlockFacing(GamePlayer.buildBlock) == FacingAutomatic;
    AddWidget(automatic ? GuiToggleOn : GuiToggleOff, TextAutomaticFacing, "", 600, -380, FacingToggleAction,
              kOwnIndexArgument);
    return AddCategoryList(ComponentCategories, Menu.componentListPosition, GamePlayer.buildBlock.Component,
                           ComponentName, ExpandComponentCategory, PickComponent);
}

bool BuildMaterialsPage() {
    ClearWidgets();
    Menu.screen = ScreenMaterials;
    Menu.lastBlockPage = LastPageMaterials;
    AddPageFrame(false, ShowComponentsAction);
    return AddCategoryList(MaterialCategories, Menu.materialListPosition, GamePlayer.buildBlock.Material, MaterialName,
                           ExpandMaterialCategory, PickMaterial);
}

void ShowLastBlockPage() {
    if (Menu.lastBlockPage == LastPageMaterials) {
        BuildMaterialsPage();
    } else {
        BuildComponentsPage();
    }
}

// The materials position keeps 6 bits: one down from 63 is 0, which shows nothing new.
static int StoreListPosition(bool components, int position) {
    if (components) {
        Menu.componentListPosition = static_cast<int16_t>(position);
        return Menu.componentListPosition;
    }
    Menu.materialListPosition = static_cast<uint8_t>(position & 63);
    return Menu.materialListPosition;
}

void ScrollBlockList(uint8_t direction) {
    if (!MenuShowsBlockPage()) return;
    const bool components = Menu.screen == ScreenComponents;
    int position = components ? Menu.componentListPosition : Menu.materialListPosition;
    if (direction == ScrollDown) {
        ++position;
    } else if (position > 1) {
        --position;
    }
    position = StoreListPosition(components, position);
    if (position <= 0) return;
    bool (*build)() = components ? BuildComponentsPage : BuildMaterialsPage;
    if (build()) {
        StoreListPosition(components, position - 1);
        build();
    }
}
