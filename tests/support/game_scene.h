// Watching the whole game on a virtual X server and judging what its window
// shows: after a few seconds of play the asteroid fills the middle of the
// view with stars around it. Shared by every test that runs the real game.
#pragma once

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "render/images.h"
#include "support/child_process.h"

constexpr int kSceneWidth = 1024;
constexpr int kSceneHeight = 768;

// A screenshot of the game's window, 8 bits per channel. Without a window
// (the game has ended) there is none: import would wait for a click.
inline bool TakeGameScreenshot(const std::string& display, const std::string& path) {
    const std::string command = "export DISPLAY=" + display +
                                "; w=$(xdotool search --name '^Quarnel$' | head -n 1) && [ -n \"$w\" ] && "
                                "import -depth 8 -window \"$w\" png:" +
                                path;
    return std::system(command.c_str()) == 0;
}

struct Shot {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(kSceneWidth) * kSceneHeight * 4);
    // x from the left, y from the top, as the screenshot's rows run.
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * kSceneWidth + x) * 4]; }
    int Brightest(int x, int y) const {
        const uint8_t* p = At(x, y);
        return std::max(p[0], std::max(p[1], p[2]));
    }
    // Rock is lit brown: bright enough and clearly redder than blue, which
    // neither the stars nor the nebula are.
    bool IsRock(int x, int y) const {
        const uint8_t* p = At(x, y);
        return Brightest(x, y) >= 30 && p[0] > p[2] + 8;
    }
    // The aim marker's cyan frame on the face of the rock in the middle,
    // however the light falls on it (the sky's blue is far darker).
    bool IsAimMarker(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[2] >= 60 && p[2] > p[0] + 40 && p[1] > p[0] + 20;
    }
    bool IsStar(int x, int y) const {
        const int bright = Brightest(x, y);
        if (bright < 90 || IsRock(x, y)) return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Brightest(x + dx, y + dy) > bright) return false;
        return true;
    }
};

// How much rock covers the square up and to the right of the middle, and
// how many stars lie at either side, in one screenshot of the game.
struct Scene {
    int rock = 0;
    int stars = 0;
    // The asteroid's centre block is 5 blocks ahead, its corner on the line
    // of sight: it covers about 100 pixels up and to the right of the middle.
    // Each start grows an asteroid of its own, and some leave part of the
    // square open, so half of it is asked for.
    bool ShowsTheAsteroid() const { return rock > 80 * 80 / 2 && stars >= 15; }
    std::string Describe() const { return "rock " + std::to_string(rock) + ", stars " + std::to_string(stars); }
};

inline bool LookAtGame(const std::string& display, const std::string& path, Scene& scene) {
    if (!TakeGameScreenshot(display, path)) return false;
    Shot image;
    if (ReadPng(image.pixels.data(), image.pixels.size(), path.c_str()) != 1) return false;
    scene = Scene{};
    for (int y = kSceneHeight / 2 - 90; y < kSceneHeight / 2 - 10; ++y)
        for (int x = kSceneWidth / 2 + 10; x < kSceneWidth / 2 + 90; ++x)
            scene.rock += image.IsRock(x, y) || image.IsAimMarker(x, y);
    for (int y = 1; y < kSceneHeight - 1; ++y) {
        for (int x = 1; x < 150; ++x) scene.stars += image.IsStar(x, y);
        for (int x = kSceneWidth - 150; x < kSceneWidth - 1; ++x) scene.stars += image.IsStar(x, y);
    }
    return true;
}

// Looks at a running game for up to 15 s, a few voxel passes, uploads and
// frames, more on a busy machine; the last scene seen. False when no
// screenshot could be read.
inline bool WatchForTheAsteroid(const std::string& display, const std::string& path, Scene& scene) {
    bool shot = false;
    for (int look = 0; look < 15; ++look) {
        std::this_thread::sleep_for(std::chrono::seconds(look == 0 ? 3 : 1));
        shot = LookAtGame(display, path, scene);
        if (shot && scene.ShowsTheAsteroid()) break;
    }
    return shot;
}

// One run of the game as the window tests watch it.
struct WatchedRun {
    bool running = false;  // its threads came up
    bool shot = false;     // a screenshot of its window was read
    Scene scene;           // the last one seen
    int exitCode = -1;
};

// Waits up to startSeconds for the game's threads (the line in the log at
// logPath), watches its window for the asteroid, then stops it with the
// signal and collects its exit code.
inline WatchedRun WatchTheGame(ChildProcess& game, const std::string& logPath, double startSeconds,
                               const std::string& shotPath, int stopSignal = SIGTERM) {
    WatchedRun run;
    run.running = game.WaitForText(logPath, "threading system", startSeconds);
    run.shot = run.running && WatchForTheAsteroid(game.display(), shotPath, run.scene);
    run.exitCode = game.Stop(stopSignal);
    return run;
}
