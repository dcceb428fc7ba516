#include "defs/material.h"

#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Builds one row of 17 items. Several numbers equal their column position, so a value read from
// the wrong column shows up at once.
std::string Row(int code, const std::string& categories, const std::string& sound = "metal") {
    return std::to_string(code) + " 2 7800 4 5 1538 7 8 9 10 11 120 130 140 255 " + sound + " " + categories + "\n";
}

uint8_t LoadFrom(const TempDir& dir, const std::string& text) {
    dir.WriteFile("config/text/materials", text);
    return LoadMaterialTable();
}

// Turns row indices into display names, so that a list can be compared in its sorted order.
std::vector<std::string> MemberNames(const MaterialCategory& category) {
    std::vector<std::string> names;
    for (uint16_t index : category.members) names.push_back(MaterialName(index));
    return names;
}

}  // namespace

TEST(Materials, ReadsEveryColumn) {
    TempDir dir;
    ErrorLogInit();
    // The empty part between two bars and the fifth category test the four slots; the word after
    // the blank is ignored.
    ASSERT_EQ(LoadFrom(dir, "# code ...\n" + Row(70001, "Metals|Common||Hull|Extra extra") + "\n"), 2);
    const MaterialDef& row = MaterialRow(1);
    // The code keeps its low 16 bits: 70001 - 65536 = 4465.
    EXPECT_EQ(row.code, 70001 & 0xffff);
    EXPECT_EQ(row.column2, 2);
    EXPECT_EQ(row.density, 7800);
    EXPECT_EQ(row.meltingPoint, 1538);
    EXPECT_EQ(row.column8, 8);
    EXPECT_EQ(row.column11, 11);
    EXPECT_EQ(row.red, 120);
    EXPECT_EQ(row.blue, 140);
    EXPECT_EQ(row.opacity, 255);
    EXPECT_STREQ(row.soundClass, "metal");
    EXPECT_STREQ(row.categories[0], "Metals");
    EXPECT_STREQ(row.categories[1], "Common");
    EXPECT_STREQ(row.categories[2], "");
    // An empty part uses up a slot, so "Hull" is the fourth. The fifth category is dropped and
    // does not replace it.
    EXPECT_STREQ(row.categories[3], "Hull");
    EXPECT_EQ(MaterialTable.size(), 3u);
    EXPECT_EQ(MaterialRow(2).code, 0);
    // An index past the end row answers row 0.
    EXPECT_EQ(&MaterialRow(3), &MaterialRow(0));
    // No language file has been read, so the row has no name yet.
    EXPECT_STREQ(MaterialName(1), "Unknown");
}

TEST(Materials, LongTextsAreCutToTheirFields) {
    TempDir dir;
    ErrorLogInit();
    const std::string longName(40, 'c');
    const std::string longSound(80, 's');
    ASSERT_EQ(LoadFrom(dir, Row(3, longName + "|" + longName, longSound)), 2);
    EXPECT_EQ(std::string(MaterialRow(1).categories[0]), longName.substr(0, 31));
    // The second category starts after the bar, not at the characters cut from the first.
    EXPECT_EQ(std::string(MaterialRow(1).categories[1]), longName.substr(0, 31));
    EXPECT_EQ(std::string(MaterialRow(1).soundClass), longSound.substr(0, 63));
}

TEST(Materials, FileOfOnlyCommentsLoadsNoRow) {
    TempDir dir;
    ErrorLogInit();
    EXPECT_EQ(LoadFrom(dir, "# one\n# two\n"), 1);
    EXPECT_EQ(MaterialTable.size(), 2u);
    EXPECT_TRUE(ErrorLogContains("WARN: config/text/materials holds no material row \n")) << ReadErrorLog();
}

TEST(Materials, BlankLinesBeforeCommentsAndAtTheEndAreSkipped) {
    TempDir dir;
    ErrorLogInit();
    EXPECT_EQ(LoadFrom(dir, Row(1, "A") + "\n\n# note\n" + Row(2, "B") + "\n  \n"), 3);
}

TEST(Materials, MalformedRowsNameTheirLine) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        // A sixteenth item but no seventeenth at the end of the file.
        {"# c\n" + Row(1, "A") + "# c\n5 2 3 4 5 6 7 8 9 10 11 1 2 3 255 metal", "on line 4 \n"},
        {"1 2 3 x 5\n", "on line 1 \n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ErrorLogInit();
        EXPECT_EQ(LoadFrom(dir, c.text), 0);
        EXPECT_TRUE(ErrorLogContains("info: Error in Materials file " + c.line)) << ReadErrorLog();
        EXPECT_TRUE(ErrorLogContains("*ERR: Unable to load Materials Array \n"));
    }
}

TEST(Materials, MissingFile) {
    TempDir dir;
    ErrorLogInit();
    EXPECT_EQ(LoadMaterialTable(), 0);
    EXPECT_TRUE(ErrorLogContains("*ERR: Unable to open Materials file \n"));
}

TEST(Materials, RowLimitFailsInsteadOfWrapping) {
    TempDir dir;
    ErrorLogInit();
    std::string text;
    for (int i = 1; i <= 254; ++i) text += Row(i, "A");
    // The result is 8 bits wide, so 254 rows give 255, the largest count it can carry. One more
    // row would make 256, which wraps to 0.
    EXPECT_EQ(LoadFrom(dir, text), 255);
    EXPECT_EQ(LoadFrom(dir, text + Row(255, "A")), 0);
    EXPECT_TRUE(ErrorLogContains("*ERR: Too many rows in Materials file \n"));
}

TEST(Materials, CategoriesFollowTheirFirstUse) {
    TempDir dir;
    ErrorLogInit();
    ASSERT_EQ(LoadFrom(dir, Row(1, "Metals|Common|Shiny") + Row(2, "debug|Glass") + Row(3, "Common|Metals") +
                                Row(4, "Glass") + Row(5, "Metals")),
              6);
    const char* names[] = {"", "Zinc", "Marker", "Iron", "Quartz", "Iron"};
    for (int i = 1; i <= 5; ++i) MaterialTable[i].displayName = names[i];
    ASSERT_EQ(BuildMaterialCategories(), 4);
    EXPECT_EQ(MaterialCategories[0].name, "debug");
    EXPECT_EQ(MaterialCategories[1].name, "Common");
    // "Metals" is used first in the file, yet "debug" and "Common" hold the two places before it.
    EXPECT_EQ(MaterialCategories[2].name, "Metals");
    // "Shiny" is only ever a later category, so it does not exist.
    EXPECT_EQ(MaterialCategories[3].name, "Glass");
    EXPECT_EQ(MemberNames(MaterialCategories[0]), (std::vector<std::string>{"Marker"}));
    EXPECT_EQ(MemberNames(MaterialCategories[1]), (std::vector<std::string>{"Iron", "Zinc"}));
    // Two rows share the name "Iron" and both are listed.
    EXPECT_EQ(MemberNames(MaterialCategories[2]), (std::vector<std::string>{"Iron", "Iron", "Zinc"}));
    // Row 2 has "Glass" as a later category and comes before row 4, which creates it, but is still
    // a member.
    EXPECT_EQ(MemberNames(MaterialCategories[3]), (std::vector<std::string>{"Marker", "Quartz"}));
    EXPECT_FALSE(MaterialCategories[2].expanded);
}
