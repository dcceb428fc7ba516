// The size the window opens at: the options file asks, the display decides.
// A size beyond the display (or the window system's limits) crashed the
// window library or took gigabytes of frame buffer.
#pragma once

#include <string>

struct WindowSize {
    int width;
    int height;
};

constexpr WindowSize kSmallestWindow{640, 480};
// Kept even when the display's size is unknown.
constexpr int kLargestWindowSide = 8192;

// The requested size within the smallest window and the display (0 for a
// side the display does not tell), and never past kLargestWindowSide.
WindowSize ClampWindowSize(WindowSize requested, WindowSize display);

// The info line for a size that was clamped: "Window size 65535x65535 does
// not fit the display 1280x1024; opening 1280x1024".
std::string ClampedWindowLine(WindowSize requested, WindowSize display, WindowSize opened);
