// The whole game in a window on the virtual X server: after a few seconds
// of play the asteroid fills the middle of the view with stars around it.
#include <string>

#include <gtest/gtest.h>

#include "support/game_scene.h"
#include "support/log_capture.h"
#include "support/private_display.h"
#include "support/temp_dir.h"

namespace {

TEST(GameWindow, ShowsTheAsteroidInTheMiddleOverTheStars) {
    TempDir dir;
    // The scene as the asteroid's core lights it: the flashlight's white
    // light would grey the brown rock the check looks for.
    dir.MirrorRealConfig("ScreenWidth 1024\nScreenHeight 768\nFullScreen 0\nFlashlight 0\nEnd 1\n");
    const PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    ChildProcess game(BuildDir() + "/quarnel", {}, {.output = dir.path() + "/stdout.txt", .display = display.name()});
    ASSERT_TRUE(game.started());
    const WatchedRun run = WatchTheGame(game, "errors.txt", 60.0, dir.path() + "/shot.png");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.running) << ReadErrorLog();
    ASSERT_TRUE(run.shot);
    EXPECT_TRUE(run.scene.ShowsTheAsteroid()) << run.scene.Describe();

    EXPECT_TRUE(ErrorLogContains("info: Got compatibility mode \n"));
    EXPECT_TRUE(ErrorLogContains("info: Successfully initialized shaders \n"));
    EXPECT_TRUE(ErrorLogContains("info: Generating asteroid for player \n"));
    for (const std::string& line : ErrorLogLines()) EXPECT_TRUE(IsGameLogLine(line)) << line;
}

}  // namespace
