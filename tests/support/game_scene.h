// What a screenshot of the running game shows: whether the asteroid fills
// the middle of the view with stars around it. Shared by the tests that run
// the whole game, on Linux and under Wine.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The game's window size in these tests (its options file sets it).
constexpr int kSceneWidth = 1024;
constexpr int kSceneHeight = 768;
// The options that give the game that window.
constexpr const char* kSceneOptions = "ScreenWidth 1024\nScreenHeight 768\nFullScreen 0\nEnd 1\n";

// Starts a program as a child process with its window on the X display;
// this process keeps its own. -1 on failure.
pid_t StartOnDisplay(const std::string& display, const std::string& program, const std::vector<std::string>& args,
                     const std::string& outputPath);

// How much rock covers the square up and to the right of the middle, and
// how many stars lie at either side.
struct Scene {
    int rock = 0;
    int stars = 0;
};

// Takes a screenshot of the window titled "Quarnel" on the X display into
// path and looks at it; false when there is no screenshot.
bool LookAtGame(const std::string& display, const std::string& path, Scene& scene);
// The asteroid covers most of the square and enough stars shine beside it.
bool ShowsAsteroidOverStars(const Scene& scene);
// Looks every second (the first time after 3 s), at most 15 times, until
// the scene shows the asteroid over the stars; false when no screenshot came.
bool WaitForAsteroid(const std::string& display, const std::string& path, Scene& scene);

// A line in the form of the game's log writers.
bool IsLoggerLine(const std::string& line);
