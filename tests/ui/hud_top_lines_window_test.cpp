// The HUD's centred lines near the top measured in a real window at
// 640 x 480, 1024 x 768 and 1920 x 1080, at the automatic interface scale,
// 100 % and 200 %, with the tutorial box in its corner: a long note and the frame
// rate stay out from under the box and in the window.
#include <string>

#include <gtest/gtest.h>

#include "core/platform.h"
#include "menu_window_fixture.h"
#include "ui/ship_guide.h"

namespace {

bool Apart(const ScreenArea& a, const ScreenArea& b) {
    return a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
}

using HudTopLinesWindow = MenuWindowTest;

TEST_F(HudTopLinesWindow, ALongNoteKeepsClearOfTheTutorialBoxAtEachSizeAndScale) {
    GameOptions.tutorial = 1;
    DebugOverlay = 1;
    const struct { int width, height; } sizes[] = {{640, 480}, {1024, 768}, {1920, 1080}};
    for (const auto& size : sizes) {
        for (const float scale : {0.0f, 1.0f, 2.0f}) {
            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + " at " +
                         std::to_string(scale));
            ASSERT_TRUE(UseWindow(size.width, size.height, scale));
            const double now = PlatformSeconds();
            ShowHudNote("Lost the server 127.0.0.1:29311, retrying in 5 s", now);
            const float w = static_cast<float>(GameWindow.width / 2);
            const float h = static_cast<float>(GameWindow.height / 2);
            const TopLines lines = LayOutTopLines(now, {-w, -w, h, h});
            const ScreenArea box = TutorialBoxArea();
            if (size.width == 1024 && scale == 0.0f)  // the game's first window, as seen
                EXPECT_FALSE(Apart(lines.centred[0], box)) << "the note drawn in the middle no longer reaches the box";
            for (int i : {0, 2}) {
                const ScreenArea& line = lines.placed[i];
                ASSERT_FALSE(lines.texts[i].empty());
                EXPECT_TRUE(Apart(line, box)) << lines.texts[i] << " under the box at " << line.left << " "
                                              << line.bottom << ", the box's left " << box.left;
                EXPECT_GE(line.left, -w);
                EXPECT_LE(line.right, w);
                EXPECT_GT(line.bottom, -h / 2) << lines.texts[i] << " sank to the middle";
            }
        }
    }
    DebugOverlay = 0;
    GameOptions.tutorial = 0;
}

}  // namespace
