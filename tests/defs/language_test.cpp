#include "defs/language.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "defs/component.h"
#include "defs/material.h"
#include "defs/model_bytes.h"
#include "defs/options.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Materials with codes 5 and 7; components 2, 20 (with a part, offset -1),
// 30 (with a part) and 41 (a part whose base is unnamed).
struct LanguageFiles {
    TempDir dir;
    LanguageFiles() {
        ErrorLogInit();
        dir.WriteFile("config/text/materials",
                      "5 0 1 0 0 0 0 0 0 0 0 1 2 3 255 stone Rock\n7 0 1 0 0 0 0 0 0 0 0 1 2 3 255 metal Metal\n");
        // Every component shares one empty model, since only codes and offsets matter for names.
        dir.WriteFile("config/graphics/components/m.3mp", ModelFileBytes(Filled(0)));
        dir.WriteFile("config/text/components",
                      "2 0 0 0 0 0 0 m none 0 x 0 Common\n"
                      "20 0 0 0 0 0 0 m none 0 x 0 Pipes\n"
                      "21 0 0 0 0 0 0 m none -1 x 0 Pipes\n"
                      "30 0 0 0 0 0 0 m none 0 x 0 Pipes\n"
                      "31 0 0 0 0 0 0 m none -1 x 0 Pipes\n"
                      "41 0 0 0 0 0 0 m none 1 x 0 Pipes\n"
                      "42 0 0 0 0 0 0 m none 0 x 0 Pipes\n");
        // Both loads return one more than their number of data rows: 2 + 1 and 7 + 1. EXPECT is
        // used because the ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_EQ(LoadMaterialTable(), 3);
        EXPECT_EQ(LoadComponentTable(), 8);
        // Selects config/language/test, the file that Load writes.
        std::strcpy(GameOptions.language, "test");
    }
    int Load(const std::string& text) const {
        dir.WriteFile("config/language/test", text);
        return LoadLanguage();
    }
};

}  // namespace

TEST(Language, SectionsSetTextsAndNames) {
    LanguageFiles files;
    // Covers blanks at the end of a line, a code given twice, a code that no row has, and a pair
    // after the last marker.
    ASSERT_EQ(files.Load("Play\nSettings  \nQuit\n0 #MatStart\n"
                         "5 Basalt 65541 Wrong 7 Iron 7 Steel\n0 #ComStart\n"
                         "2 Block\n20 Pipe\n31 Own\n999 Ghost\n0 #CatStart\n3 NotRead\n"),
              1);
    EXPECT_STREQ(InterfaceText(0), "");
    EXPECT_STREQ(InterfaceText(1), "Play");
    EXPECT_STREQ(InterfaceText(2), "Settings  ");
    EXPECT_STREQ(InterfaceText(3), "Quit");
    // The marker that ends the interface lines is itself stored as the next text.
    EXPECT_STREQ(InterfaceText(4), "0 #MatStart");
    EXPECT_STREQ(InterfaceText(5), "");
    EXPECT_STREQ(InterfaceText(-1), "");
    EXPECT_STREQ(InterfaceText(5000), "");
    // 65541 is not 5: the code is compared in full.
    EXPECT_STREQ(MaterialName(1), "Basalt");
    // Code 7 is named twice and the later name stays.
    EXPECT_STREQ(MaterialName(2), "Steel");
    EXPECT_STREQ(ComponentName(1), "Block");
    EXPECT_STREQ(ComponentName(2), "Pipe");
    EXPECT_STREQ(ComponentName(3), "Pipe");     // part borrows its base's name
    EXPECT_STREQ(ComponentName(4), "Unknown");  // no entry of its own
    // This row is a part as well, but its own entry comes before any borrowing.
    EXPECT_STREQ(ComponentName(5), "Own");
    EXPECT_STREQ(ComponentName(6), "Unknown");  // its base row has no name yet
    EXPECT_TRUE(ErrorLogContains("info: Excess UID in language file: 999 \n"));
    // Nothing after the last marker is read, so code 3 is not even reported.
    EXPECT_FALSE(ErrorLogContains("Excess UID in language file: 3 "));
    EXPECT_TRUE(ErrorLogContains("info: Successfully loaded language file! \n"));
}

TEST(Language, NameWithABlankFailsTheNextPairOnly) {
    LanguageFiles files;
    // "Basalt" is tried as the code of the next pair, fails and is logged. Reading picks up again
    // at 7, so "Iron" still arrives. The component section behaves alike with "Block".
    ASSERT_EQ(files.Load("0 #MatStart\n5 Dark Basalt\n7 Iron\n0 #ComStart\n2 Big Block\n20 Pipe\n0 #CatStart\n"), 1);
    EXPECT_STREQ(MaterialName(1), "Dark");
    EXPECT_STREQ(MaterialName(2), "Iron");
    EXPECT_STREQ(ComponentName(1), "Big");
    EXPECT_STREQ(ComponentName(2), "Pipe");
    EXPECT_TRUE(ErrorLogContains("info: Error in language file in Material section \n"));
    EXPECT_TRUE(ErrorLogContains("info: Error in language file in Component section \n"));
}

TEST(Language, EarlyEndKeepsWhatWasRead) {
    LanguageFiles files;
    // The file ends between a code and its name. The load still returns 1, and that half pair
    // names nothing.
    ASSERT_EQ(files.Load("Play\n0 #MatStart\n5 Basalt\n7"), 1);
    EXPECT_STREQ(InterfaceText(1), "Play");
    EXPECT_STREQ(MaterialName(1), "Basalt");
    EXPECT_STREQ(ComponentName(1), "Unknown");
    EXPECT_TRUE(ErrorLogContains("WARN: Language file ends early"));
}

TEST(Language, LongLinesAndTooManyLines) {
    LanguageFiles files;
    std::string text = std::string(300, 'a') + "\r\n";
    for (int k = 2; k <= 1100; ++k) text += "line " + std::to_string(k) + "\n";
    ASSERT_EQ(files.Load(text + "0 #MatStart\n0 #ComStart\n0 #CatStart\n"), 1);
    // Of the 300 characters 191 are kept. The rest of the line is thrown away, or it would turn up
    // as text 2 and move every later text.
    EXPECT_EQ(std::string(InterfaceText(1)), std::string(191, 'a'));
    EXPECT_STREQ(InterfaceText(2), "line 2");
    // The last text stored has index 1023; the lines after it are passed over with a warning.
    EXPECT_STREQ(InterfaceText(1023), "line 1023");
    EXPECT_TRUE(ErrorLogContains("WARN: Too many interface lines in language file"));
}

TEST(Language, MissingOrUnsafeFile) {
    // The second name leads to a file that LanguageFiles did create, so its failure is a refusal
    // of the path and not a missing file.
    for (const char* name : {"absent", "../text/materials"}) {
        LanguageFiles files;
        // Must follow the constructor, which sets the language to "test".
        std::strcpy(GameOptions.language, name);
        EXPECT_EQ(LoadLanguage(), 0);
        EXPECT_TRUE(ErrorLogContains("*ERR: Could not open language file! \n"));
    }
}

// The names go in as they are: a ship called "{2}" is not filled again.
TEST(Language, FillTextPutsTheNamesInOnce) {
    const struct {
        const char* pattern;
        const char* first;
        const char* second;
        const char* filled;
    } cases[] = {
        {"Opened {1}", "Alpha", "", "Opened Alpha"},
        {"Copy of {1} as {2}", "Alpha", "Alpha copy", "Copy of Alpha as Alpha copy"},
        {"{2} from {1}", "a", "b", "b from a"},
        {"Opened {1}", "{2}", "x", "Opened {2}"},
        {"{3} {1 {1}}", "a", "b", "{3} {1 a}"},
        {"", "a", "b", ""},
        {"{", "a", "b", "{"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillText(c.pattern, c.first, c.second), c.filled) << c.pattern;
}
