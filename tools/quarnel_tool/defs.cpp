// quarnel-tool defs: loads the definition tables from ./config, prints their
// counts and checks the content invariants the game's rules rely on.
#include <cstdio>
#include <cstring>
#include <string>

#include "command.h"
#include "defs/component.h"
#include "defs/language.h"
#include "defs/material.h"
#include "defs/options.h"

namespace {

// Counts the reports of all checks; Defs turns it into the exit code at the end.
int Broken = 0;

void Report(const std::string& line) {
    std::printf("broken: %s\n", line.c_str());
    ++Broken;
}

// First row with a code, 0 when there is none.
size_t FindRow(uint16_t code) {
    // Row 0 is never searched, which is what frees 0 to mean that no row was found.
    for (size_t i = 1; i < ComponentEnd; ++i) {
        if (ComponentTable[i].code == code) return i;
    }
    return 0;
}

// A family: its first row has the base code, member k the code base + k and
// the offset -k back to the first row.
struct Family {
    uint16_t base;
    int members;
    const char* rule;
};

// The rule text only labels the messages and does not change what is checked. Ranges sit close
// together, such as 200 to 211 and 215 to 219, so a larger member count can run into the next
// family.
constexpr Family kFamilies[] = {
    {20, 5, "connected"}, {40, 7, "connected"}, {310, 4, "connected"}, {340, 5, "connected"}, {30, 2, "box"},
    {120, 2, "box"},      {122, 2, "box"},      {124, 2, "box"},       {350, 8, "box"},       {200, 12, "random"},
    {320, 3, "random"},   {370, 3, "random"},   {420, 4, "random"},    {3520, 5, "random"},   {215, 5, "asteroid"},
};
// Not every one of these has to exist, but CheckFamilies wants at least three, and each one
// present must be a full family of eight.
constexpr uint16_t kPlatingCodes[] = {251, 261, 510, 520, 530, 560, 570, 580, 610, 620, 630};

// Members must follow the first row directly in the table, in code order. For base 20 and k = 2,
// the second row after the first must have code 22 and offset -2. A missing base is reported only
// when required is set, and then its members are not looked at.
void CheckFamily(uint16_t base, int members, const char* rule, bool required) {
    const size_t first = FindRow(base);
    if (first == 0) {
        if (required) Report(std::string(rule) + " family " + std::to_string(base) + " is missing");
        return;
    }
    for (int k = 1; k < members; ++k) {
        const ComponentDef& row = ComponentRow(first + k);
        // The valve (44) joins the pipes but is placed on its own.
        const bool ownRow = base == 40 && k == 4 && row.variantOffset == 0;
        if (row.code != base + k || (row.variantOffset != -k && !ownRow)) {
            Report(std::string(rule) + " family " + std::to_string(base) + " lacks member " + std::to_string(k) +
                   " (code " + std::to_string(base + k) + ", offset " + std::to_string(-k) + ")");
        }
    }
}

void CheckFamilies() {
    for (const Family& family : kFamilies) CheckFamily(family.base, family.members, family.rule, true);
    int plating = 0;
    for (uint16_t code : kPlatingCodes) {
        // An absent plating family is skipped before it is counted, so CheckFamily always finds
        // the base here and required can be false.
        if (FindRow(code) == 0) continue;
        ++plating;
        CheckFamily(code, 8, "plating", false);
        if (std::strcmp(ComponentRow(FindRow(code)).keyword, "plating") != 0) {
            Report("plating code " + std::to_string(code) + " lacks the keyword \"plating\"");
        }
    }
    if (plating < 3) Report("fewer than three plating families");
    bool edge = false, corner = false;
    // The edge and corner pieces are found by keyword alone, so they may have any code and stand
    // in any row.
    for (size_t i = 1; i < ComponentEnd; ++i) {
        edge |= std::strcmp(ComponentTable[i].keyword, "platingedg") == 0;
        corner |= std::strcmp(ComponentTable[i].keyword, "platingcor") == 0;
    }
    if (!edge || !corner) Report("no \"platingedg\" or no \"platingcor\" piece");
}

void CheckFixedRows() {
    // These rows are looked up by position, not by code, so inserting a row near the top of the
    // table breaks them even if every code stays the same.
    for (size_t row : {1, 3, 4}) {
        if (std::strcmp(ComponentRow(row).keyword, "debug") != 0) {
            Report("component row " + std::to_string(row) + " is not an aim marker (keyword \"debug\")");
        }
    }
    if (ComponentRow(2).code != 2) Report("component row 2 is not the full cube (code 2)");
    const ComponentDef& core = ComponentRow(FindRow(10));
    // FindRow gives 0 when code 10 is absent, so the code is compared again before the row is
    // accepted. The combined channels are zero only when all three are, so one lit channel is
    // enough.
    if (core.code != 10 || (core.lightRed | core.lightGreen | core.lightBlue) == 0) {
        Report("no light-emitting asteroid core (code 10)");
    }
    if (FindRow(360) == 0) Report("no organic component 360");
    if (!FindPhaseComponents()) Report("phase-change components 800, 850 and 900 are not all there");
    // MaterialEnd is one past the last row, so row 5 exists only when it is at least 6.
    if (MaterialEnd <= 5) Report("no material row 5 (asteroid rock)");
    for (uint16_t code : {260, 270}) {
        bool found = false;
        for (size_t i = 1; i < MaterialEnd; ++i) found |= MaterialTable[i].code == code;
        if (!found) Report("no organic material " + std::to_string(code));
    }
}

// Animation rings: each stage points at a row of the table, the last one back.
void CheckAnimations() {
    for (size_t i = 1; i < ComponentEnd; ++i) {
        // The step is relative to the row itself. With ComponentEnd at 100, row 98 may step by 1
        // to row 99, but a step of 2 gives 100 and is reported. Steps of zero or less, such as the
        // one that closes a ring, are passed over.
        const long next = static_cast<long>(i) + ComponentTable[i].animationStep;
        if (ComponentTable[i].animationStep > 0 && next >= ComponentEnd) {
            Report("animation stage of row " + std::to_string(i) + " points past the table");
        }
    }
}

// Codes that count as covering their faces must block every line through the
// block, or the blocks behind them would be culled while still in view.
bool CoversFaces(const ComponentDef& row) {
    // Looks along each axis in turn and follows every line of voxels through the model. One voxel
    // of at least kOpaqueFrom blocks its line at whatever depth it sits, so the outer layer may
    // have holes if something behind them is opaque. The first open line settles the answer.
    for (int axis = 0; axis < 3; ++axis)
        for (int a = 0; a < kModelSide; ++a)
            for (int b = 0; b < kModelSide; ++b) {
                bool blocked = false;
                for (int c = 0; c < kModelSide && !blocked; ++c) {
                    const int index = axis == 0   ? ModelIndex(c, a, b)
                                      : axis == 1 ? ModelIndex(a, c, b)
                                                  : ModelIndex(a, b, c);
                    blocked = row.model[index].opacity >= kOpaqueFrom;
                }
                if (!blocked) return false;
            }
    return true;
}

// Adding a code here makes CheckCoverage demand a model without see-through lines for it. Codes in
// these ranges that have no row in the table are simply not checked.
bool CoveringCode(uint16_t c) {
    return c == 2 || (c >= 10 && c <= 14) || c == 24 || (c >= 60 && c <= 69) || c == 90 || c == 91 ||
           (c >= 200 && c <= 219) || (c >= 320 && c <= 329) || (c >= 400 && c <= 459) || (c >= 760 && c <= 769) ||
           c == 900;
}

void CheckCoverage() {
    for (size_t i = 1; i < ComponentEnd; ++i) {
        if (CoveringCode(ComponentTable[i].code) && !CoversFaces(ComponentTable[i])) {
            Report("component code " + std::to_string(ComponentTable[i].code) +
                   " counts as covering but has a see-through line");
        }
    }
}

// Interface texts that must not be empty. The numbers have gaps, and a text outside the list is
// not checked.
constexpr int kMenuTexts[] = {9,  10, 12, 14, 15, 20, 26, 27, 28, 38, 39, 40, 46, 47, 48, 54, 61, 62, 63,
                              65, 69, 70, 71, 72, 73, 74, 76, 77, 78, 79, 80, 81, 82, 83, 84, 86, 89};

void CheckNames() {
    for (int number : kMenuTexts) {
        if (InterfaceText(number)[0] == '\0') Report("interface text " + std::to_string(number) + " is empty");
    }
    for (size_t i = 1; i < MaterialEnd; ++i) {
        if (MaterialTable[i].displayName.empty())
            Report("material code " + std::to_string(MaterialTable[i].code) + " has no name");
    }
    for (size_t i = 1; i < ComponentEnd; ++i) {
        const ComponentDef& row = ComponentTable[i];
        // Only rows with offset 0 need a name of their own; later members of a family are skipped.
        // The name "Unknown" counts as having none.
        if (row.variantOffset == 0 && row.displayName == "Unknown") {
            Report("component code " + std::to_string(row.code) + " has no name");
        }
    }
}

int Defs(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: quarnel-tool defs\n");
        return 1;
    }
    // The Language option picks the file; without an options file, the default.
    ResetOptions();
    ReadOptions();
    // The tables must be loaded before anything below, since every check reads them. A loader that
    // returns 0 ends the command before any count is printed.
    if (LoadMaterialTable() == 0 || LoadComponentTable() == 0) {
        std::fprintf(stderr, "defs: the definition tables in config/ cannot be loaded\n");
        return 1;
    }
    if (LoadLanguage() == 0) {
        std::fprintf(stderr, "defs: the language file cannot be opened\n");
        return 1;
    }
    BuildComponentCategories();
    const int materialCategories = BuildMaterialCategories();
    // Rows are numbered from 1 and the end values are one past the last row, so an end of 201
    // means 200 entries.
    std::printf("materials: %d\ncomponents: %d\nmaterial_categories: %d\ncomponent_categories: %d\n", MaterialEnd - 1,
                ComponentEnd - 1, materialCategories, static_cast<int>(ComponentCategories.size()));
    // No check stops at a broken rule, so one run lists the problems of all five groups.
    CheckFixedRows();
    CheckFamilies();
    CheckAnimations();
    CheckCoverage();
    CheckNames();
    return Broken == 0 ? 0 : 1;
}

}  // namespace

QUARNEL_TOOL_COMMAND(defs, "defs", "", Defs);
