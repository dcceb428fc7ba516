// The whole game on a private X server, driven with real key presses and
// clicks: the screenshot keys, the flashlight key, full screen and back, and
// a key rebound on the Controls tab that still holds after a restart.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/private_display.h"
#include "support/screenshot_picture.h"
#include "support/temp_dir.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The private server's screen, which full screen fills.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// The share of asteroid and the mean blue where the whole-game window test
// looks: the square up and to the right of the middle.
struct ScenePicture : Picture {
    // Share of that square that is asteroid (lit rock or its glowing core);
    // the sky there is darker. Each run grows its own asteroid, and some
    // leave part of the square open, so half of it is asked for.
    double AsteroidShare() const {
        int lit = 0;
        int all = 0;
        for (int y = height / 2 - 90; y < height / 2 - 10; ++y) {
            for (int x = width / 2 + 10; x < width / 2 + 90; ++x, ++all) lit += Brightest(x, y) >= 30;
        }
        return static_cast<double>(lit) / all;
    }
    // The mean blue of that square: the flashlight's white light greys the
    // brown rock, so blue is where it shows most.
    double MeanBlue() const {
        double sum = 0;
        int all = 0;
        for (int y = height / 2 - 90; y < height / 2 - 10; ++y) {
            for (int x = width / 2 + 10; x < width / 2 + 90; ++x, ++all) sum += At(x, y)[2];
        }
        return sum / all;
    }
};

// The options every run starts from: the window at its test size.
constexpr const char* kWindowOptions = "ScreenWidth 1024\nScreenHeight 768\nFullScreen 0\nTutorial 0\nAntiAliasing 0\n";

class GameKeys : public ::testing::Test {
protected:
    void SetUp() override {
        dir.MirrorRealConfig(std::string(kWindowOptions) + "End 1\n");
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    }
    void TearDown() override { Stop(); }

    void Start() {
        game.emplace(BuildDir() + "/quarnel", std::vector<std::string>{},
                     ChildSetup{.output = dir.path() + "/stdout.txt", .display = display.name()});
        ASSERT_TRUE(game->started());
        ASSERT_TRUE(game->WaitForText("errors.txt", "threading system", 60.0)) << dir.ReadFile("errors.txt");
        // A few voxel passes, and the window taking keys, before the first key.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        WaitForFrame();
    }
    void Stop() {
        shots = 0;
        if (!game) return;
        EXPECT_EQ(game->Stop(), 0);
        game.reset();
    }
    // An xdotool command for the game's window.
    void Send(const std::string& command, const std::string& arguments = "") const {
        const std::string window = "$(DISPLAY=" + display.name() + " xdotool search --name '^Quarnel$' | head -n 1)";
        const std::string line = "DISPLAY=" + display.name() + " xdotool " + command + " --window " + window + " " +
                                 arguments + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }
    void Key(const std::string& keys) const { Send("key", keys); }
    // Waits until the game has drawn a frame since now: a screenshot is
    // taken after the next frame, so its log line says one was drawn. A
    // screen a click builds has its hit areas only once it was drawn.
    void WaitForFrame() {
        Key("Print");
        ASSERT_FALSE(ScreenshotPath(++shots).empty()) << dir.ReadFile("errors.txt");
    }
    // A click at window pixels on the screen drawn last. The pointer moves
    // twice: the first move after it was freed from play can be taken for
    // the release of the capture.
    void ClickAt(int x, int y) {
        Send("mousemove", std::to_string(x + 2) + " " + std::to_string(y + 2));
        Send("mousemove", std::to_string(x) + " " + std::to_string(y));
        WaitForFrame();
        Send("click", "1");
        WaitForFrame();
    }
    // A widget's centre in window pixels from its place in the 1920 x 1080 layout.
    static int LayoutX(int x) { return kWidth / 2 + x * kWidth / 1920; }
    static int LayoutY(int y) { return kHeight / 2 - y * kWidth / 1920; }

    bool WaitForOption(const std::string& line, double seconds = 10.0) const {
        return game->WaitForText("config/text/options", "\n" + line + "\n", seconds);
    }
    // The window's size as the X server has it.
    std::string WindowSize() const {
        const std::string line = "DISPLAY=" + display.name() +
                                 " xdotool getwindowgeometry $(DISPLAY=" + display.name() +
                                 " xdotool search --name '^Quarnel$' | head -n 1) | sed -n 's/.*Geometry: //p'";
        FILE* pipe = popen(line.c_str(), "r");
        char text[64] = {};
        if (pipe != nullptr) {
            if (std::fgets(text, sizeof text, pipe) == nullptr) text[0] = '\0';
            pclose(pipe);
        }
        std::string size = text;
        while (!size.empty() && (size.back() == '\n' || size.back() == ' ')) size.pop_back();
        return size;
    }
    bool WaitForWindowSize(const std::string& size) const {
        return game->WaitUntil([&] { return WindowSize() == size; }, 10.0);
    }
    // Screenshots with the key until one shows what is wanted (a loaded
    // machine draws the first frames slowly); false after 30 tries.
    template <typename Wanted>
    bool ShootUntil(const char* key, ScenePicture& picture, Wanted wanted) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            Key(key);
            const std::string path = ScreenshotPath(++shots);
            if (path.empty() || !ReadPicture(dir.path() + "/" + path, picture)) return false;
            lastShot = path;
            if (wanted(picture)) return true;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        return false;
    }

    std::string ScreenshotPath(int n) const { return LoggedScreenshot(dir, *game, n); }

    TempDir dir;
    PrivateDisplay display;
    std::optional<ChildProcess> game;
    int shots = 0;  // screenshots taken in this run of the game
    std::string lastShot;
};

TEST_F(GameKeys, PrintScreenAndF6WriteTheWindowWithTheAsteroidInTheMiddle) {
    Start();
    ScenePicture picture;
    EXPECT_TRUE(ShootUntil("Print", picture, [](const ScenePicture& p) { return p.AsteroidShare() > 0.5; }))
        << "asteroid share " << picture.AsteroidShare() << " in " << lastShot;
    const std::string first = lastShot;
    EXPECT_TRUE(std::regex_match(first, std::regex("screenshots/quarnel-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.png"))) << first;
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);

    ASSERT_TRUE(ShootUntil("F6", picture, [](const ScenePicture&) { return true; }));
    EXPECT_NE(lastShot, first);  // never over an earlier shot, even in the same second
}

TEST_F(GameKeys, TheFlashlightKeyLightsTheAimedRockAndItsStateIsKept) {
    // Without the star, whose light on the rock leaves the flashlight little
    // to add on a sunlit side.
    dir.WriteFile("config/text/options", std::string(kWindowOptions) + "StarLight 0\nEnd 1\n");
    Start();
    ScenePicture lit;
    ASSERT_TRUE(ShootUntil("Print", lit, [](const ScenePicture& p) { return p.AsteroidShare() > 0.5; }))
        << "asteroid share " << lit.AsteroidShare() << " in " << lastShot;
    Key("f");
    ASSERT_TRUE(WaitForOption("Flashlight 0"));
    // The caches near the player are rebuilt without the flashlight's light.
    ScenePicture dark;
    const double blue = lit.MeanBlue();
    EXPECT_TRUE(ShootUntil("Print", dark, [blue](const ScenePicture& p) { return p.MeanBlue() < blue * 0.75; }))
        << dark.MeanBlue() << " against " << blue;

    Stop();
    Start();
    EXPECT_TRUE(WaitForOption("Flashlight 0", 1.0));
    Key("f");
    EXPECT_TRUE(WaitForOption("Flashlight 1"));
}

TEST_F(GameKeys, FullScreenAndBackKeepsTheView) {
    Start();
    ASSERT_EQ(WindowSize(), "1024x768");
    Key("F11");
    EXPECT_TRUE(WaitForWindowSize(std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight)));
    EXPECT_TRUE(WaitForOption("FullScreen 1"));
    Key("F11");
    EXPECT_TRUE(WaitForWindowSize("1024x768"));
    EXPECT_TRUE(WaitForOption("FullScreen 0"));
    ScenePicture picture;
    EXPECT_TRUE(ShootUntil("Print", picture, [](const ScenePicture& p) { return p.AsteroidShare() > 0.5; }))
        << "asteroid share " << picture.AsteroidShare() << " in " << lastShot;
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_EQ(picture.height, kHeight);

    Key("alt+Return");
    EXPECT_TRUE(WaitForOption("FullScreen 1"));
}

TEST_F(GameKeys, AKeyReboundOnTheControlsTabWorksAndHoldsAfterARestart) {
    Start();
    Key("Escape");
    WaitForFrame();
    ClickAt(LayoutX(0), LayoutY(200));  // Settings
    ClickAt(LayoutX(0), LayoutY(450));  // the Controls tab
    // The flashlight's binding, first of the second column; the press after
    // the click binds it, so no frame is waited for by a key in between.
    Send("mousemove", std::to_string(LayoutX(520) + 2) + " " + std::to_string(LayoutY(240)));
    Send("mousemove", std::to_string(LayoutX(520)) + " " + std::to_string(LayoutY(240)));
    WaitForFrame();
    Send("click", "1");
    Key("k");
    WaitForFrame();
    ClickAt(LayoutX(0), LayoutY(-450));  // Done
    ASSERT_TRUE(WaitForOption("ToggleFlashlight 75")) << dir.ReadFile("config/text/options");
    Key("k");
    EXPECT_TRUE(WaitForOption("Flashlight 0"));

    Stop();
    Start();
    // F does nothing now; K switches the light back on.
    Key("f");
    Key("k");
    EXPECT_TRUE(WaitForOption("Flashlight 1"));
    EXPECT_TRUE(WaitForOption("ToggleFlashlight 75", 1.0));
}

// The game starts where the player left: the ship, the block in hand and
// the place in it come back after a restart.
TEST_F(GameKeys, ARestartResumesTheShipTheBlockAndThePlaceTheGameWasLeftIn) {
    Start();
    Key("Escape");  // a save point
    ASSERT_TRUE(game->WaitForText("saves/resume.txt", "Ship Default\nBlock 1 2 0 0\nPlace ", 10.0))
        << dir.ReadFile("saves/resume.txt");
    Stop();

    // As if the player had taken an amber lamp and flown to (5001.5, 5003.25, 5010.5).
    dir.WriteFile("saves/resume.txt", "Ship Default\nBlock 2 644 0 0\nPlace 5001.5 5003.25 5010.5\nView 10 -30\n");
    Start();
    EXPECT_NE(dir.ReadFile("errors.txt").find("info: Resuming in Default \n"), std::string::npos);
    Key("Escape");  // the view is the pointer's to move by now; block and place are as left
    EXPECT_TRUE(game->WaitForText("saves/resume.txt", "Block 2 644 0 0\nPlace 5001.5", 10.0))
        << dir.ReadFile("saves/resume.txt");
}

}  // namespace
