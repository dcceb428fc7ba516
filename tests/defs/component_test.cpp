#include "defs/component.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/model_bytes.h"
#include "defs/options.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// code, light, keyword, variant offset, animation step, categories; model "cube".
std::string Row(int code, const std::string& categories, int variant = 0, const std::string& keyword = "none",
                int step = 0, const std::string& light = "0 0 0") {
    return std::to_string(code) + " 1 2 3 " + light + " cube " + keyword + " " + std::to_string(variant) + " extra " +
           std::to_string(step) + " " + categories + "\n";
}

struct ComponentFiles {
    TempDir dir;
    ComponentFiles() {
        ErrorLogInit();
        // A row whose model cannot be opened fails the whole load, so this file must exist before
        // any table that names "cube" is read.
        dir.WriteFile("config/graphics/components/cube.3mp", ModelFileBytes(Filled(255)));
    }
    uint16_t Load(const std::string& text) const {
        dir.WriteFile("config/text/components", text);
        return LoadComponentTable();
    }
};

}  // namespace

TEST(Components, ReadsEveryColumnAndTheModel) {
    ComponentFiles files;
    const std::string keyword(70, 'k');
    const std::string column11(130, 'x');
    // The second row is written out by hand to give it a negative number, a value over 16 bits, an
    // overlong column 11 and words after the categories, which are ignored.
    ASSERT_EQ(files.Load("# comment\n" + Row(215, "Rock|Hull|Walls", 0, keyword, 0, "10 20 30") +
                         "900 -5 6 70000 0 0 0 cube door -1 " + column11 + " 3 Doors trailing words\n"),
              3);
    const ComponentDef& rock = ComponentRow(1);
    EXPECT_EQ(rock.code, 215);
    EXPECT_EQ(rock.column2, 1);
    EXPECT_EQ(rock.lightRed, 10);
    EXPECT_EQ(rock.lightBlue, 30);
    // The field keeps 63 of the 70 characters.
    EXPECT_EQ(std::string(rock.keyword), keyword.substr(0, 63));
    EXPECT_STREQ(rock.column11, "extra");
    EXPECT_STREQ(rock.categories[0], "Rock");
    // There are two category slots. With three categories the last one ends up in the second slot,
    // and "Hull" is lost.
    EXPECT_STREQ(rock.categories[1], "Walls");
    EXPECT_EQ(rock.animationTimerStart, 255);
    EXPECT_EQ(rock.fillPercent, 100);
    EXPECT_EQ(rock.modelOpaque, 4096);
    EXPECT_EQ(rock.visibleOpaque, 1352);
    EXPECT_EQ(RockComponentRow, 1);
    const ComponentDef& door = ComponentRow(2);
    EXPECT_EQ(door.column2, -5);
    // Only the low 16 bits remain: 70000 - 65536 = 4464.
    EXPECT_EQ(door.column4, static_cast<int16_t>(70000));
    EXPECT_EQ(door.variantOffset, -1);
    EXPECT_EQ(door.animationStep, 3);
    EXPECT_EQ(door.animationTimerStart, 17);
    EXPECT_EQ(std::string(door.column11), column11.substr(0, 127));
    EXPECT_STREQ(door.categories[0], "Doors");
    EXPECT_STREQ(door.categories[1], "");
    // Row 0 and the end row carry empty models, and past the end answers row 0.
    EXPECT_EQ(ComponentTable.size(), 4u);
    ASSERT_NE(ComponentRow(3).model, nullptr);
    EXPECT_EQ(ComponentRow(3).code, 0);
    EXPECT_EQ(ComponentRow(0).visibleModel[0].skip, 4095);
    EXPECT_EQ(&ComponentRow(9999), &ComponentRow(0));
}

TEST(Components, FailuresNameTheirCause) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {Row(2, "A") + "# c\n3 1 2 3 0 0 0 cube none 0 extra 0", "info: Error in Components file on line 3 \n"},
        {"2 1 2 3 0 0 0 absent none 0 x 0 A\n",
         "*ERR: config/graphics/components/absent.3mp - Unable to open Component Graphic file \n"},
        {"2 1 2 3 0 0 0 ../components/cube none 0 x 0 A\n",
         "info: Component Graphic file name must be a plain file name: ../components/cube \n"},
    };
    for (const Case& c : cases) {
        // A new folder and log for each case, so a line logged by an earlier case cannot satisfy
        // this one.
        ComponentFiles files;
        EXPECT_EQ(files.Load(c.text), 0);
        EXPECT_TRUE(ErrorLogContains(c.line)) << ReadErrorLog();
        EXPECT_TRUE(ErrorLogContains("*ERR: Unable to load Components Array in main program \n"));
    }
    ComponentFiles files;
    // No table has been written to this folder, so opening it is what fails.
    EXPECT_EQ(LoadComponentTable(), 0);
    EXPECT_TRUE(ErrorLogContains("*ERR: Unable to open Components file \n"));
}

TEST(Components, RowLimitFailsInsteadOfWrapping) {
    ComponentFiles files;
    // Row 0 and the end row each take a slot, so five slots have room for three data rows and the
    // fourth must fail.
    std::vector<ComponentDef> table(5);
    std::FILE* file = std::tmpfile();
    const std::string text = Row(1, "A") + Row(2, "A") + Row(3, "A") + Row(4, "A");
    std::fputs(text.c_str(), file);
    // A stream that was just written has to be repositioned before it is read.
    std::rewind(file);
    EXPECT_EQ(ReadComponents(file, table), 0);
    std::fclose(file);
    EXPECT_TRUE(ErrorLogContains("*ERR: Too many rows in Components file \n"));
}

// Each row allocates its models as it is read: a file past the table is
// refused before the first row is, so no model is even looked for.
TEST(Components, TwentyThousandRowsAreRefusedBeforeAnyRowIsRead) {
    ComponentFiles files;
    std::string text;
    for (int row = 0; row < 20000; ++row) text += Row(1 + row, "A");
    std::filesystem::remove("config/graphics/components/cube.3mp");
    EXPECT_EQ(files.Load(text), 0);
    EXPECT_TRUE(ErrorLogContains("*ERR: Too many rows in Components file \n"));
    EXPECT_TRUE(ErrorLogContains("info: Rows the component table can hold: 16382 \n"));
    EXPECT_FALSE(ErrorLogContains("Couldn't load graphics file")) << ReadErrorLog();
}

TEST(Components, PhaseComponentsTakeTheLastRowOfEachCode) {
    ComponentFiles files;
    ASSERT_EQ(files.Load(Row(800, "A") + Row(850, "A") + Row(800, "A") + Row(900, "A")), 5);
    EXPECT_TRUE(FindPhaseComponents());
    // Codes 800, 850 and 900 fill slots 0, 1 and 2. Code 800 occurs in rows 1 and 3, and the later
    // row wins.
    EXPECT_EQ(PhaseComponents[0], 3);
    EXPECT_EQ(PhaseComponents[1], 2);
    EXPECT_EQ(PhaseComponents[2], 4);
    ASSERT_EQ(files.Load(Row(800, "A") + Row(900, "A")), 3);
    // Code 850 has no row here, and one missing code is enough for false.
    EXPECT_FALSE(FindPhaseComponents());
}

TEST(Components, CategoriesListOnlyRowsOfTheirOwn) {
    ComponentFiles files;
    ASSERT_EQ(files.Load(Row(2, "Common") + Row(20, "Pipes|Hull") + Row(21, "Parts", -1) + Row(30, "debug|Pipes") +
                         Row(40, "Hull")),
              6);
    const char* names[] = {"", "Cube", "Pipe", "", "Marker", "Beam"};
    // No language file is loaded, so the names by which members are sorted are set by hand. Row 3,
    // the variant, stays unnamed.
    for (int i = 1; i <= 5; ++i) ComponentTable[i].displayName = names[i];
    EXPECT_EQ(BuildComponentCategories(), 1);
    ASSERT_EQ(ComponentCategories.size(), 5u);
    EXPECT_EQ(ComponentCategories[2].name, "Pipes");
    // A variant still creates its first category, but is not listed in it.
    EXPECT_EQ(ComponentCategories[3].name, "Parts");
    EXPECT_TRUE(ComponentCategories[3].members.empty());
    // Row 2 mentions "Hull" earlier, but only as its second category. Row 5 creates it, which is
    // why "Parts" from row 3 comes before it.
    EXPECT_EQ(ComponentCategories[4].name, "Hull");
    // Sorted by name and not by row: "Beam" is row 5 and "Pipe" is row 2. Row 2 joins although the
    // category is created by a later row.
    EXPECT_EQ(ComponentCategories[4].members, (std::vector<uint16_t>{5, 2}));
    EXPECT_EQ(ComponentCategories[2].members, (std::vector<uint16_t>{4, 2}));
    EXPECT_EQ(ComponentCategories[0].members, (std::vector<uint16_t>{4}));
}

TEST(RowAccessors, BeforeTheTablesLoadAnswerAnEmptyRow) {
    // The tables are global and may still hold rows from an earlier test. With no row 0 to fall
    // back on, the accessors must still answer an empty row, with a usable visible model.
    ComponentTable.clear();
    MaterialTable.clear();
    EXPECT_EQ(ComponentRow(7).code, 0);
    ASSERT_NE(ComponentRow(7).visibleModel, nullptr);
    EXPECT_EQ(ComponentRow(7).visibleModel[0].skip, 4095);
    EXPECT_EQ(MaterialRow(3).code, 0);
}
