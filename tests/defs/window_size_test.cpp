/*
 * Runs ClampWindowSize over a table of requested and display sizes, checking width and height
 * separately, then checks the message built for a request that was cut down.
 */
#include "defs/window_size.h"

#include <gtest/gtest.h>

TEST(WindowSize, StaysWithinTheDisplayTheSmallestWindowAndTheLargestSide) {
    struct Case {
        WindowSize requested, display, opened;
    };
    // The sides are clamped independently: 20000x600 on 1920x1080 loses only width. A display
    // smaller than 640x480 wins over that minimum, and 8192 caps even a 15360x8640 display.
    const Case cases[] = {
        {{1024, 768}, {1280, 1024}, {1024, 768}},      {{65535, 65535}, {1280, 1024}, {1280, 1024}},
        {{20000, 600}, {1920, 1080}, {1920, 600}},     {{0, 0}, {1920, 1080}, {640, 480}},
        {{65535, 65535}, {0, 0}, {8192, 8192}},  // the display did not say
        {{1024, 768}, {600, 400}, {600, 400}},   // smaller than the smallest window
        {{30000, 30000}, {15360, 8640}, {8192, 8192}},
    };
    for (const Case& c : cases) {
        const WindowSize opened = ClampWindowSize(c.requested, c.display);
        EXPECT_EQ(opened.width, c.opened.width) << c.requested.width << " on " << c.display.width;
        EXPECT_EQ(opened.height, c.opened.height) << c.requested.height << " on " << c.display.height;
    }
    EXPECT_EQ(ClampedWindowLine({65535, 65535}, {1280, 1024}, {1280, 1024}),
              "Window size 65535x65535 does not fit the display 1280x1024; opening 1280x1024");
}
