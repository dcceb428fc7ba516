// What the HUD says about saves: a failed save of the ship or the settings
// until the next good one, with its reason, and the note of a damaged load.
#include "ui/save_notice_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/error_log.h"
#include "core/save_notice.h"
#include "defs/options.h"
#include "support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

struct SaveNoticeLines : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        ErrorLogInit();
        ResetSaveNotices();
        ResetOptions();
    }
    void TearDown() override { ResetSaveNotices(); }
};

}  // namespace

TEST_F(SaveNoticeLines, AFailedSettingsWriteShowsUntilTheNextGoodOne) {
    EXPECT_FALSE(WriteOptionsFile("missing/options"));
    EXPECT_EQ(SaveNoticeTexts(), Lines{"Not saved: missing/options (No such file or directory)"});
    dir.WriteFile("missing/keep", "");
    EXPECT_TRUE(WriteOptionsFile("missing/options"));
    EXPECT_EQ(SaveNoticeTexts(), Lines{});
}

TEST_F(SaveNoticeLines, TheNewestFailuresComeFirstThenTheLoadNoteWithinTwoLines) {
    NoteShipLoad(LoadNote::Suspect, "saves/Default.sts");
    EXPECT_EQ(SaveNoticeTexts(), Lines{"Ship loaded from a damaged file: some blocks may have changed (its copy is "
                                       "saves/Default.sts.damaged)"});
    NoteSaveFailed("saves/Default.sts", "write failed: No space left on device");
    EXPECT_EQ(SaveNoticeTexts(), (Lines{"Not saved: saves/Default.sts (write failed: No space left on device)",
                                        "Ship loaded from a damaged file: some blocks may have changed (its copy "
                                        "is saves/Default.sts.damaged)"}));
    NoteSaveFailed("config/text/options", "rename failed: Read-only file system");
    NoteSaveFailed("saves/Default.sts", "flush to disk failed: Input/output error");
    EXPECT_EQ(SaveNoticeTexts(), (Lines{"Not saved: saves/Default.sts (flush to disk failed: Input/output error)",
                                        "Not saved: config/text/options (rename failed: Read-only file system)"}));
    NoteSaveDone("saves/Default.sts");
    NoteShipLoad(LoadNote::Cut, "saves/Default.sts");
    EXPECT_EQ(SaveNoticeTexts(), (Lines{"Not saved: config/text/options (rename failed: Read-only file system)",
                                        "saves/Default.sts was cut short: the ship holds what it held"}));
}
