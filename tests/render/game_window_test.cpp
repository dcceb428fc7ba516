// The whole game in a window on the virtual X server: after a few seconds
// of play the asteroid fills the middle of the view with stars around it.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "support/game_scene.h"
#include "support/log_capture.h"
#include "support/private_display.h"
#include "support/temp_dir.h"

namespace {

bool IsLoggerLine(const std::string& line) {
    return line.rfind("info: ", 0) == 0 || line.rfind("WARN: ", 0) == 0 || line.rfind("*ERR: ", 0) == 0 ||
           line.rfind(":", 0) == 0;
}

TEST(GameWindow, ShowsTheAsteroidInTheMiddleOverTheStars) {
    TempDir dir;
    // The scene as the asteroid's core lights it: the flashlight's white
    // light would grey the brown rock the check looks for.
    dir.MirrorRealConfig("ScreenWidth 1024\nScreenHeight 768\nFullScreen 0\nFlashlight 0\nEnd 1\n");
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const pid_t pid = StartOnDisplay(display.name(), BuildDir() + "/quarnel", dir.path() + "/stdout.txt");
    ASSERT_GT(pid, 0);
    const bool running = WaitForText(pid, dir, "errors.txt", "threading system", 60.0);
    Scene scene;
    const bool shot = running && WatchForTheAsteroid(display.name(), dir.path() + "/shot.png", scene);
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitChild(pid), 0);
    ASSERT_TRUE(running) << ReadErrorLog();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(scene.ShowsTheAsteroid()) << "rock " << scene.rock << ", stars " << scene.stars;

    EXPECT_TRUE(ErrorLogContains("info: Got compatibility mode \n"));
    EXPECT_TRUE(ErrorLogContains("info: Successfully initialized shaders \n"));
    EXPECT_TRUE(ErrorLogContains("info: Generating asteroid for player \n"));
    for (const std::string& line : ErrorLogLines()) EXPECT_TRUE(IsLoggerLine(line)) << line;
}

}  // namespace
