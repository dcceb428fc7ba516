// The block menu: the components page (13) and the materials page (12),
// where the player picks what building places. Each page lists its
// categories, collapsed or expanded, with a scroll bar. The pages show and
// change GamePlayer's buildBlock. Main thread.
#pragma once

#include <cstdint>

// Lines of a list shown at once.
constexpr int kBlockListLines = 18;

// Build a page; each answers whether fewer than kBlockListLines lines were
// shown (the list's end is in view).
bool BuildComponentsPage();
bool BuildMaterialsPage();
// The page the block-menu key opens: the last one built (components at first).
void ShowLastBlockPage();
// One line down (ScrollDown) or up (ScrollUp) on the page on show; scrolling
// down stops once the last line is in view.
void ScrollBlockList(uint8_t direction);
