#include "ui/menus_block.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "defs/component.h"
#include "defs/language.h"
#include "defs/material.h"
#include "defs/options.h"
#include "input/key_codes.h"
#include "player/player.h"
#include "render/block_icons.h"
#include "render/gui_images.h"
#include "render/renderer.h"
#include "render/text.h"
#include "ui/menu_state.h"
#include "ui/widgets.h"

constexpr int16_t kMemberColumns[3] = {-570, -280, 10};
// A member's picture sits left of its entry, as tall as a line.
constexpr float kIconOffset = -146.0f;
constexpr float kIconSize = 42.0f;
// The chosen block, large in the right column under the tutorial's place,
// with its name and category below and the facing toggle under them.
constexpr float kChosenX = 560.0f;
constexpr float kChosenY = -128.0f;
constexpr float kChosenSize = 176.0f;
constexpr int16_t kChosenNameY = -246;
constexpr int16_t kChosenCategoryY = -300;

namespace {

// Each page keeps its own filter while the menu is open.
std::string filters[2];
std::string& Filter() { return filters[Menu.screen == ScreenMaterials ? 1 : 0]; }
// The last key press went to the filter; its character is typed next.
bool characterPending = false;

// The picture of each widget on show: its row, or 0 for none.
struct ShownIcon {
    IconAtlas atlas;
    uint16_t row;
};
ShownIcon shownIcons[kWidgetCapacity];

bool Matches(const char* name) {
    if (Filter().empty()) return true;
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(Filter()) != std::string::npos;
}

// The members a category shows: all of them, or those the filter keeps.
std::vector<uint16_t> ShownMembers(const BlockCategory& category, const char* (*memberName)(size_t)) {
    std::vector<uint16_t> members;
    for (const uint16_t member : category.members) {
        if (Matches(memberName(member))) members.push_back(member);
    }
    return members;
}

void AddFilterLine() {
    const std::string line = Filter().empty() ? std::string(InterfaceText(TextTypeToFilter)) : "> " + Filter() + "_";
    AddWidget(GuiPlainLabel, 0, line.c_str(), -280, 345, nullptr, kOwnIndexArgument);
}

void RebuildShownPage() {
    if (Menu.screen == ScreenComponents) {
        BuildComponentsPage();
    } else {
        BuildMaterialsPage();
    }
}

// A new filter shows its matches from the top.
void FilterChanged() {
    if (Menu.screen == ScreenComponents) {
        Menu.componentListPosition = 1;
    } else {
        Menu.materialListPosition = 1;
    }
    RebuildShownPage();
}

}  // namespace
constexpr int16_t kScrollX = -761;
// The thumb's place at the head of the list; AddCategoryList lowers it by at most 450, down to
// -230.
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

// The chosen block in the right column: its picture (drawn with the icons),
// its name and its category.
struct ChosenBlock {
    const char* name;
    const char* category;
};

static void AddChosenBlock(const ChosenBlock& chosen) {
    const int16_t x = static_cast<int16_t>(kChosenX);
    AddWidget(GuiPlainLabel, 0, chosen.name, x, kChosenNameY, nullptr, kOwnIndexArgument);
    AddWidget(GuiPlainLabel, 0, chosen.category, x, kChosenCategoryY, nullptr, kOwnIndexArgument);
}

static void ScrollUpAction(int32_t) { ScrollBlockList(ScrollUp); }

static void ScrollDownAction(int32_t) { ScrollBlockList(ScrollDown); }

// The list of a page's categories from the list position on; answers
// whether fewer than kBlockListLines lines were shown. With a filter,
// categories without a match are left out and the others shown open; the
// "debug" category (always the first) keeps its one line above the list
// position and shows no members.
static bool AddCategoryList(const std::vector<BlockCategory>& categories, int position, uint16_t selected,
                            const char* (*memberName)(size_t), IconAtlas atlas, WidgetAction expand, WidgetAction pick,
                            const ChosenBlock& chosen) {
    int line = 0;
    int shown = 0;
    auto lineShown = [&]() { return ++line > position && shown < kBlockListLines; };
    auto lineY = [&]() { return static_cast<int16_t>(284 - 42 * shown++); };
    for (size_t c = 0; c < categories.size(); ++c) {
        const BlockCategory& category = categories[c];
        if (!Filter().empty() && c == 0) {
            ++line;
            continue;
        }
        const std::vector<uint16_t> members = ShownMembers(category, memberName);
        if (!Filter().empty() && members.empty()) continue;
        const bool open = category.expanded || !Filter().empty();
        if (lineShown()) {
            AddWidget(open ? GuiExpanded : GuiCollapsed, 0, category.name.c_str(), -690, lineY(), expand,
                      static_cast<int32_t>(c));
        }
        if (!open) continue;
        for (size_t first = 0; first < members.size(); first += 3) {
            if (!lineShown()) continue;
            const int16_t y = lineY();
            const size_t end = std::min(first + 3, members.size());
            for (size_t m = first; m < end; ++m) {
                const uint16_t member = members[m];
                const int index = Widgets.count;
                const std::string label = FitEntryLabel(memberName(member));
                if (AddWidget(member == selected ? GuiChosenListEntry : GuiListEntry, 0, label.c_str(),
                              kMemberColumns[m - first], y, pick, member) != nullptr) {
                    shownIcons[index] = {atlas, member};
                }
            }
        }
    }
    if (!Filter().empty() && shown == 0) {
        AddWidget(GuiPlainLabel, 0, InterfaceTextOr(TextNoMatches, "No matches"), -280, 284, nullptr,
                  kOwnIndexArgument);
    }
    int16_t thumb = kThumbTop;
    if (position >= 2 && shown >= kBlockListLines) {
        const float share = std::min(static_cast<float>(position) / static_cast<float>(line - 16), 1.0f);
        thumb = static_cast<int16_t>(kThumbTop - 450.0f * share);
    }
    AddChosenBlock(chosen);
    AddFilterLine();
    AddWidget(GuiScrollBar, 0, "", kScrollX, -10, nullptr, kOwnIndexArgument);
    AddWidget(GuiScrollUp, 0, "", kScrollX, 280, ScrollUpAction, kOwnIndexArgument);
    AddWidget(GuiScrollDown, 0, "", kScrollX, -300, ScrollDownAction, kOwnIndexArgument);
    AddWidget(GuiScrollThumb, 0, "", kScrollX, thumb, nullptr, kOwnIndexArgument);
    return shown < kBlockListLines;
}

static void ShowComponentsAction(int32_t) { BuildComponentsPage(); }

static void ShowMaterialsAction(int32_t) { BuildMaterialsPage(); }

static void ExpandComponentCategory(int32_t category) {
    if (category >= 0 && static_cast<size_t>(category) < ComponentCategories.size()) {
        // While a filter is typed the flip can't be seen, since matching categories are shown open
        // anyway; it shows once the filter is empty.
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
    // Building again moves the chosen look from the old entry to the picked one.
    BuildComponentsPage();
}

static void PickMaterial(int32_t row) {
    GamePlayer.buildBlock.Material = static_cast<uint16_t>(row);
    BuildMaterialsPage();
}

// Automatic facing, or facing 1 to start from; either way rotation 0.
static void FacingToggleAction(int32_t self) {
    Block& block = GamePlayer.buildBlock;
    // Any fixed facing, not just FacingMinusZ, goes back to automatic.
    SetBlockFacing(block, BlockFacing(block) == FacingAutomatic ? FacingMinusZ : FacingAutomatic);
    SetBlockRotation(block, 0);
    // The toggle is added with kOwnIndexArgument, so MenuClick passes its own index here and the
    // image can be swapped in place without building the page again.
    if (self >= 0 && self < Widgets.count) {
        Widgets.widgets[self].image = BlockFacing(block) == FacingAutomatic ? GuiToggleOn : GuiToggleOff;
    }
}

// A fresh page has no pictures until its members are added.
static void ClearPage() {
    ClearWidgets();
    // Without this, DrawBlockIcons would draw an old picture beside whatever widget now has that
    // index.
    for (ShownIcon& icon : shownIcons) icon = {IconAtlas::Components, 0};
}

bool BuildComponentsPage() {
    ClearPage();
    Menu.screen = ScreenComponents;
    Menu.lastBlockPage = LastPageComponents;
    AddPageFrame(true, ShowMaterialsAction);
    const bool automatic = BlockFacing(GamePlayer.buildBlock) == FacingAutomatic;
    AddWidget(automatic ? GuiToggleOn : GuiToggleOff, TextAutomaticFacing, "", 600, -380, FacingToggleAction,
              kOwnIndexArgument);
    const ComponentDef& chosen = ComponentRow(GamePlayer.buildBlock.Component);
    return AddCategoryList(ComponentCategories, Menu.componentListPosition, GamePlayer.buildBlock.Component,
                           ComponentName, IconAtlas::Components, ExpandComponentCategory, PickComponent,
                           {chosen.displayName.c_str(), chosen.categories[0]});
}

bool BuildMaterialsPage() {
    ClearPage();
    Menu.screen = ScreenMaterials;
    Menu.lastBlockPage = LastPageMaterials;
    AddPageFrame(false, ShowComponentsAction);
    const uint16_t material = GamePlayer.buildBlock.Material;
    const MaterialDef* chosen = material < MaterialTable.size() ? &MaterialTable[material] : nullptr;
    return AddCategoryList(MaterialCategories, Menu.materialListPosition, GamePlayer.buildBlock.Material, MaterialName,
                           IconAtlas::Materials, ExpandMaterialCategory, PickMaterial,
                           {chosen ? chosen->displayName.c_str() : "", chosen ? chosen->categories[0] : ""});
}

void ShowLastBlockPage() {
    // Has to come before the build, which reads the filter; a page opened this way starts with the
    // unfiltered list.
    ClearBlockFilter();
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
        // Answers what was stored, not what was asked for, so that ScrollBlockList goes on with
        // the narrowed value.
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

const std::string& BlockFilter() { return Filter(); }

void ClearBlockFilter() {
    for (std::string& each : filters) each.clear();
    characterPending = false;
}

bool BlockFilterTakesKey(int key) {
    characterPending = false;
    if (!MenuShowsBlockPage()) return false;
    if (key == kKeyBackspace || (key == kKeyEscape && !Filter().empty())) {
        if (key == kKeyBackspace && !Filter().empty()) Filter().pop_back();
        if (key == kKeyEscape) Filter().clear();
        FilterChanged();
        return true;
    }
    // The block-menu key closes the page, typed text or not, as its help says.
    const bool printable = key >= ' ' && key < 127;
    if (!printable || key == GameOptions.keyBlockSelect) return false;
    characterPending = true;
    return true;
}

void TypeBlockFilter(int character) {
    if (!characterPending || !MenuShowsBlockPage()) return;
    characterPending = false;
    constexpr size_t kFilterWidth = 24;
    if (character < ' ' || character >= 127 || Filter().size() >= kFilterWidth) return;
    Filter().push_back(static_cast<char>(std::tolower(character)));
    FilterChanged();
}

std::string FitEntryLabel(const char* name) {
    const GuiImage& entry = GuiImages[GuiListEntry];
    const float scale = GameWindow.guiScale;
    const LabelPlacement label = PlaceLabel(entry, 0, 0, entry.width, entry.height, entry.textOffset, kAnchorCentre,
                                            scale, GameWindow.width, GameWindow.height);
    // The entry grows with the text, so the cut is the same at every factor.
    const float factor = GameWindow.interfaceFactor;
    const float size = label.size * factor;
    const uint32_t colour = PackColour(entry.textRed, entry.textGreen, entry.textBlue);
    const int room = static_cast<int>(static_cast<float>(entry.width) * factor * scale * 0.94f);
    std::string fitted = name;
    if (MeasureText(fitted.c_str(), colour, size) <= room) return fitted;
    while (!fitted.empty() && MeasureText((fitted + "...").c_str(), colour, size) > room) {
        fitted.pop_back();
        // Never half a UTF-8 character.
        while (!fitted.empty() && (static_cast<unsigned char>(fitted.back()) & 0xC0) == 0x80) fitted.pop_back();
    }
    return fitted + "...";
}

void DrawBlockIcons() {
    const float scale = GameWindow.guiScale;
    const bool components = Menu.screen == ScreenComponents;
    const uint16_t chosen = components ? GamePlayer.buildBlock.Component : GamePlayer.buildBlock.Material;
    if (chosen != 0) {
        DrawBlockIcon(components ? IconAtlas::Components : IconAtlas::Materials, chosen, kChosenX * scale,
                      kChosenY * scale, kChosenSize * scale);
    }
    for (int i = 0; i < Widgets.count; ++i) {
        const ShownIcon& icon = shownIcons[i];
        if (icon.row == 0) continue;
        const Widget& widget = Widgets.widgets[i];
        DrawBlockIcon(icon.atlas, icon.row, (static_cast<float>(widget.x) + kIconOffset) * scale,
                      static_cast<float>(widget.y) * scale, kIconSize * scale);
    }
}
