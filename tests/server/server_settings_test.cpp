// The server's settings file as its operator writes it.
#include "server/server_settings.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

TEST(ServerSettings, ThePlayersLineSetsHowManyPlayAtOnceAndABadOneKeepsTheDefault) {
    TempDir dir;
    const struct {
        const char* text;
        size_t players;
    } cases[] = {
        {"", 32},
        {"players 256\n", 256},
        {"players 1\r\n", 1},
        {"players 1024\n", 1024},
        {"players 0\n", 32},
        {"players 1025\n", 32},
        {"players 12x\n", 32},
        {"players \n", 32},
        {"players -4\n", 32},
    };
    for (const auto& c : cases) {
        dir.WriteFile("settings", std::string("admin Ada\n") + c.text);
        ServerRules rules;
        ASSERT_TRUE(ReadServerSettings(dir.path() + "/settings", rules)) << c.text;
        EXPECT_EQ(rules.maxPlayers, c.players) << c.text;
        EXPECT_EQ(rules.admins, std::vector<std::string>{"Ada"}) << c.text;
    }
}

}  // namespace
