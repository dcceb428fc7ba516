// Two whole games, each on a virtual display of its own, join one server on
// loopback: what one player builds shows in the other's window, and so does
// the first player's suit figure.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/private_display.h"
#include "support/screenshot_picture.h"
#include "support/temp_dir.h"

namespace {

constexpr uint32_t kRockSeed = 7;

// A UDP port of loopback that nothing holds now.
int FreeUdpPort() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

// One game in a folder of its own, joined as name, on its own display.
struct Seat {
    TempDir dir;
    PrivateDisplay display;
    std::unique_ptr<ChildProcess> game;
    int shots = 0;

    void Join(const std::string& address, const std::string& name) {
        dir.MirrorRealConfig("ScreenWidth 800\nScreenHeight 600\nFullScreen 0\nTutorial 0\nAntiAliasing 0\nEnd 1\n");
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        game = std::make_unique<ChildProcess>(
            BuildDir() + "/quarnel", std::vector<std::string>{address, name},
            ChildSetup{.output = dir.path() + "/stdout.txt", .folder = dir.path(), .display = display.name()});
        ASSERT_TRUE(game->WaitForText(dir.path() + "/errors.txt", "Joined 127.0.0.1 as " + name, 60.0))
            << dir.ReadFile("errors.txt");
    }
    // xdotool on this seat's display, where the game's window has the focus.
    void Send(const std::string& arguments) const {
        const std::string line = "DISPLAY=" + display.name() + " xdotool " + arguments + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }
    void Hold(const std::string& key, int milliseconds) const {
        Send("keydown " + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        Send("keyup " + key);
    }
    Picture Shoot() {
        Send("key Print");
        Picture picture;
        const std::string path = LoggedScreenshot(dir, *game, ++shots);
        EXPECT_TRUE(!path.empty() && ReadPicture(dir.path() + "/" + path, picture)) << dir.ReadFile("errors.txt");
        return picture;
    }
};

// Bright, nearly grey pixels: the suit. The sky's stars are a few dots.
int SuitPixels(const Picture& p) {
    int suit = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            const int low = std::min(c[0], std::min(c[1], c[2]));
            suit += low > 180 && p.Brightest(x, y) - low < 30;
        }
    }
    return suit;
}

// Pixels that differ clearly between two pictures of one view, in the middle
// half of its height: the HUD's text lines above and below stay out.
int Changed(const Picture& a, const Picture& b) {
    int changed = 0;
    for (int y = a.height / 4; y < a.height * 3 / 4 && y < b.height; ++y) {
        for (int x = 0; x < a.width && x < b.width; ++x) {
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
            changed += most > 40;
        }
    }
    return changed;
}

TEST(NetPlayWindow, ABlockOnePlayerPlacesAndTheirFigureShowInTheOthersWindow) {
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    TempDir serverDir;
    serverDir.MirrorRealConfig();
    // One rock for every run, where the steps below bring Ada within reach.
    const std::string grow = BuildDir() + "/quarnel-tool asteroid " + std::to_string(kRockSeed) + " " +
                             serverDir.path() + "/server/Default.sts >/dev/null";
    ASSERT_EQ(
        std::system(("mkdir -p " + serverDir.path() + "/server && cd " + serverDir.path() + " && " + grow).c_str()), 0);
    ChildProcess server(BuildDir() + "/quarnel-server", {"--port", std::to_string(port)},
                        ChildSetup{.output = serverDir.path() + "/stdout.txt", .folder = serverDir.path()});
    ASSERT_TRUE(server.WaitForText(serverDir.path() + "/server.txt", "Server listening", 60.0));
    const std::string address = "127.0.0.1:" + std::to_string(port);
    Seat ada, bob;
    ada.Join(address, "Ada");
    bob.Join(address, "Bob");
    // Both start at the ship's start. Bob steps a little aside, so that Ada
    // will not stand in front of what she builds; he sees no figure yet.
    bob.Hold("d", 200);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the suits' dampening stops him
    const Picture start = bob.Shoot();
    // Ada goes ahead to the rock: Bob sees her from behind.
    ada.Hold("w", 1000);
    Picture seen;
    ASSERT_TRUE(bob.game->WaitUntil([&] { return SuitPixels(seen = bob.Shoot()) > SuitPixels(start) + 150; }, 20.0))
        << "suit pixels " << SuitPixels(seen) << ", at the start " << SuitPixels(start);
    // Once she stopped, she places a steel block at her aim: all that
    // changes in Bob's view then is the block. Each run grows its own rock,
    // and where hers stands out of reach or too close, she tries again
    // stepping back and forth around where she stood.
    bool shown = false;
    int changed = 0;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        if (attempt > 0) ada.Hold(attempt % 2 == 1 ? "s" : "w", 300 * attempt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const Picture aside = bob.Shoot();
        ada.Send("click 1");
        shown = bob.game->WaitUntil([&] { return (changed = Changed(aside, bob.Shoot())) > 2000; }, 4.0);
    }
    EXPECT_TRUE(shown) << "Ada's block never showed in Bob's window; " << changed << " pixels changed";
    EXPECT_EQ(ada.game->Stop(), 0);
    EXPECT_EQ(bob.game->Stop(), 0);
    EXPECT_EQ(server.Stop(SIGINT), 0);
}

}  // namespace
