// The whole game in a window on the virtual X server: after a few seconds
// of play the asteroid fills the middle of the view with stars around it.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "render/images.h"
#include "support/log_capture.h"
#include "support/private_display.h"
#include "support/temp_dir.h"


namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The game on the given display; this process keeps its own.
pid_t StartGame(const std::string& display, const std::string& outputPath) {
    const char* previous = std::getenv("DISPLAY");
    const std::string kept = previous ? previous : "";
    setenv("DISPLAY", display.c_str(), 1);
    const pid_t pid = StartChild(BuildDir() + "/quarnel", {}, outputPath);
    if (previous) {
        setenv("DISPLAY", kept.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    return pid;
}

// A screenshot of the game's window, 8 bits per channel.
bool TakeScreenshot(const std::string& display, const std::string& path) {
    const std::string command = "DISPLAY=" + display + " import -depth 8 -window \"$(DISPLAY=" + display +
                                " xdotool search --name '^Quarnel$' | head -n 1)\" png:" + path;
    return std::system(command.c_str()) == 0;
}

struct Shot {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 4);
    // x from the left, y from the top, as the screenshot's rows run.
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * kWidth + x) * 4]; }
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
    // Part of the asteroid: rock, or the glowing crystal veins of its core
    // where no rock lies in front of it. The sky is darker, and its stars
    // are single points that cannot fill an area.
    bool IsAsteroid(int x, int y) const { return Brightest(x, y) >= 30; }
    bool IsStar(int x, int y) const {
        const int bright = Brightest(x, y);
        if (bright < 90 || IsRock(x, y)) return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Brightest(x + dx, y + dy) > bright) return false;
        return true;
    }
};

bool IsLoggerLine(const std::string& line) {
    return line.rfind("info: ", 0) == 0 || line.rfind("WARN: ", 0) == 0 || line.rfind("*ERR: ", 0) == 0 ||
           line.rfind(":", 0) == 0;
}

// How much rock covers the square up and to the right of the middle, and
// how many stars lie at either side, in one screenshot of the game.
struct Scene {
    int rock = 0;
    int stars = 0;
};

bool LookAtGame(const std::string& display, const std::string& path, Scene& scene) {
    if (!TakeScreenshot(display, path)) return false;
    Shot image;
    if (ReadPng(image.pixels.data(), image.pixels.size(), path.c_str()) != 1) return false;
    // The asteroid's centre block is 5 blocks ahead, its corner on the line
    // of sight: it covers about 100 pixels up and to the right of the middle.
    scene = Scene{};
    for (int y = kHeight / 2 - 90; y < kHeight / 2 - 10; ++y)
        for (int x = kWidth / 2 + 10; x < kWidth / 2 + 90; ++x) scene.rock += image.IsRock(x, y);
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < 150; ++x) scene.stars += image.IsStar(x, y);
        for (int x = kWidth - 150; x < kWidth - 1; ++x) scene.stars += image.IsStar(x, y);
    }
    return true;
}

constexpr int kRockWanted = 80 * 80 * 8 / 10;
constexpr int kStarsWanted = 15;

TEST(GameWindow, ShowsTheAsteroidInTheMiddleOverTheStars) {
    TempDir dir;
    dir.MirrorRealConfig("ScreenWidth 1024\nScreenHeight 768\nFullScreen 0\nEnd 1\n");
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const pid_t pid = StartGame(display.name(), dir.path() + "/stdout.txt");
    ASSERT_GT(pid, 0);
    const bool running = WaitForText(pid, dir, "errors.txt", "threading system", 60.0);
    // A few voxel passes, uploads and frames; on a busy machine a few more.
    Scene scene;
    bool shot = false;
    for (int look = 0; running && look < 15; ++look) {
        std::this_thread::sleep_for(std::chrono::seconds(look == 0 ? 3 : 1));
        shot = LookAtGame(display.name(), dir.path() + "/shot.png", scene);
        if (shot && scene.rock > kRockWanted && scene.stars >= kStarsWanted) break;
    }
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitChild(pid), 0);
    ASSERT_TRUE(running) << ReadErrorLog();
    ASSERT_TRUE(shot);
    EXPECT_GT(scene.rock, kRockWanted);
    EXPECT_GE(scene.stars, kStarsWanted);

    EXPECT_TRUE(ErrorLogContains("info: Got compatibility mode \n"));
    EXPECT_TRUE(ErrorLogContains("info: Successfully initialized shaders \n"));
    EXPECT_TRUE(ErrorLogContains("info: Generating asteroid for player \n"));
    for (const std::string& line : ErrorLogLines()) EXPECT_TRUE(IsLoggerLine(line)) << line;
}

}  // namespace
