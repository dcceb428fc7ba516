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
#include "support/temp_dir.h"


namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A virtual X server of the test's own, so that no other test's window
// lies over the game's when the screenshot is taken.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const TempDir& dir) {
        const std::string numberFile = dir.path() + "/display.txt";
        pid_ = StartChild("/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                          numberFile);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && std::chrono::steady_clock::now() < limit) {
            const std::string number = dir.ReadFile("display.txt");
            if (!number.empty() && number.back() == '\n') {
                name_ = ":" + number.substr(0, number.size() - 1);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~PrivateDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        WaitChild(pid_);
    }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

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

TEST(GameWindow, ShowsTheAsteroidInTheMiddleOverTheStars) {
    TempDir dir;
    dir.MirrorRealConfig("ScreenWidth 1024\nScreenHeight 768\nFullScreen 0\nEnd 1\n");
    const PrivateDisplay display(dir);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const pid_t pid = StartGame(display.name(), dir.path() + "/stdout.txt");
    ASSERT_GT(pid, 0);
    const bool running = WaitForText(pid, dir, "errors.txt", "threading system", 60.0);
    // A few voxel passes, uploads and frames.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const bool shot = running && TakeScreenshot(display.name(), dir.path() + "/shot.png");
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitChild(pid), 0);
    ASSERT_TRUE(running) << ReadErrorLog();
    ASSERT_TRUE(shot);

    EXPECT_TRUE(ErrorLogContains("info: Got compatibility mode \n"));
    EXPECT_TRUE(ErrorLogContains("info: Successfully initialized shaders \n"));
    EXPECT_TRUE(ErrorLogContains("info: Generating asteroid for player \n"));
    for (const std::string& line : ErrorLogLines()) EXPECT_TRUE(IsLoggerLine(line)) << line;

    Shot image;
    ASSERT_EQ(ReadPng(image.pixels.data(), image.pixels.size(), "shot.png"), 1);
    // The asteroid's centre block is 5 blocks ahead, its corner on the line
    // of sight: it covers about 100 pixels up and to the right of the middle.
    int rock = 0;
    for (int y = kHeight / 2 - 90; y < kHeight / 2 - 10; ++y)
        for (int x = kWidth / 2 + 10; x < kWidth / 2 + 90; ++x) rock += image.IsRock(x, y);
    EXPECT_GT(rock, 80 * 80 * 8 / 10);
    // Stars on either side of it.
    int stars = 0;
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < 150; ++x) stars += image.IsStar(x, y);
        for (int x = kWidth - 150; x < kWidth - 1; ++x) stars += image.IsStar(x, y);
    }
    EXPECT_GE(stars, 15);
}

}  // namespace
