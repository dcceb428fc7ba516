// The block menu: the components page (13) and the materials page (12),
// where the player picks what building places. Each page lists its
// categories, collapsed or expanded, with a scroll bar. The pages show and
// change GamePlayer's buildBlock. Main thread.
#pragma once

#include <cstdint>
#include <string>

// Directions of ScrollBlockList.
constexpr uint8_t ScrollDown = 0;
constexpr uint8_t ScrollUp = 1;

// Lines of a list shown at once.
constexpr int kBlockListLines = 18;

// Build a page; each answers whether fewer than kBlockListLines lines were
// shown (the list's end is in view).
bool BuildComponentsPage();
bool BuildMaterialsPage();
// The page the block-menu key opens: the last one built (components at first).
void ShowLastBlockPage();
// The typed filter: on a block page, typing keeps only the members whose
// name holds the typed text (any case), in categories shown open.
const std::string& BlockFilter();
// A key press in menu mode: on a block page, printable keys go to the
// filter (their characters follow through TypeBlockFilter), Backspace
// erases and Escape clears a filter that holds text. The block-menu key
// still closes the page while nothing is typed. Answers whether the key
// was taken.
bool BlockFilterTakesKey(int key);
// A typed character; only one whose key BlockFilterTakesKey took counts.
void TypeBlockFilter(int character);
// Empties the filter (without rebuilding).
void ClearBlockFilter();

// A name cut with "..." so that its label fits the list entry's width.
std::string FitEntryLabel(const char* name);

// Draws the pictures of the members on show, left of their entries. Part of
// drawing the menu on the block pages.
void DrawBlockIcons();

// One line down (ScrollDown) or up (ScrollUp) on the page on show; scrolling
// down stops once the last line is in view.
void ScrollBlockList(uint8_t direction);
