// Screenshot names: the moment in local time, and a new name when a file
// of that name is there already. The PNG itself is checked in the real game.
#include "render/screenshot.h"

#include <ctime>
#include <regex>

#include <gtest/gtest.h>

#include "core/game_paths.h"
#include "render/images.h"
#include "support/temp_dir.h"

namespace {

TEST(Screenshot, NamedAfterTheMomentAndNeverOverAnother) {
    TempDir dir;
    std::tm moment = {};
    moment.tm_year = 2026 - 1900;
    moment.tm_mon = 2;  // March
    moment.tm_mday = 7;
    moment.tm_hour = 9;
    moment.tm_min = 5;
    moment.tm_sec = 3;
    moment.tm_isdst = -1;
    const std::time_t when = std::mktime(&moment);
    EXPECT_EQ(ScreenshotName(when), "quarnel-20260307-090503.png");

    const std::string first = NextScreenshotPath(when);
    EXPECT_EQ(first, Paths.screenshots + "/quarnel-20260307-090503.png");
    dir.WriteFile(first, "taken");
    EXPECT_EQ(NextScreenshotPath(when), Paths.screenshots + "/quarnel-20260307-090503-2.png");
}

TEST(Screenshot, APictureIsWrittenWholeOrNotAtAll) {
    TempDir dir;
    const uint8_t pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_EQ(WritePngRgb("shot.png", pixels, 2, 2), 1);
    uint8_t read[2 * 2 * 4] = {};
    ASSERT_EQ(ReadPng(read, sizeof read, "shot.png"), 1);
    EXPECT_EQ(read[0], 255);   // top left red
    EXPECT_EQ(read[5], 255);   // top right green
    EXPECT_EQ(read[10], 255);  // bottom left blue
    EXPECT_EQ(read[15], 255);  // bottom right opaque
    EXPECT_EQ(WritePngRgb("missing-folder/shot.png", pixels, 2, 2), 0);
}

}  // namespace
