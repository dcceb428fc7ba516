// The texts of the save notices (core/save_notice.h) as the HUD shows them,
// from the language file with English standing in for an older one.
#pragma once

#include <string>
#include <vector>

// Most lines the HUD gives the notices, so that a run of failures cannot
// cover the screen.
constexpr size_t kSaveNoticeLines = 2;

// The newest failures first, then the note about the loaded ship; at most
// kSaveNoticeLines lines, empty when all is well.
std::vector<std::string> SaveNoticeTexts();
