/*
 * Fits a requested window size to the display, each side on its own, and builds the message that
 * reports the change.
 */
#include "defs/window_size.h"

#include <algorithm>

static int ClampSide(int requested, int smallest, int display) {
    const int largest = display > 0 ? std::min(display, kLargestWindowSide) : kLargestWindowSide;
    // std::clamp needs its low bound no higher than its high one: for a display height of 400, 480
    // drops to 400.
    return std::clamp(requested, std::min(smallest, largest), largest);
}

WindowSize ClampWindowSize(WindowSize requested, WindowSize display) {
    return WindowSize{ClampSide(requested.width, kSmallestWindow.width, display.width),
                      ClampSide(requested.height, kSmallestWindow.height, display.height)};
}

static std::string SizeText(WindowSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

std::string ClampedWindowLine(WindowSize requested, WindowSize display, WindowSize opened) {
    return "Window size " + SizeText(requested) + " does not fit the display " + SizeText(display) + "; opening " +
           SizeText(opened);
}
