// The fixture of the networked session tests: a fresh working directory, a
// server serving the base ship on a port of loopback it picks, and the wait
// until an editor's edits reached every client.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "core/error_log.h"
#include "net_peers.h"
#include "support/real_content.h"
#include "support/temp_dir.h"

class NetSession : public ::testing::Test {
protected:
    void SetUp() override {
        LoadRealContentOnce();
        ErrorLogInit();
        WriteBaseShip();
        server = StartServerPeer();
        port = ServerPort(*server);
        ASSERT_FALSE(port.empty());
    }

    // Waits until the client's edits are answered and every client has
    // applied every step the server sent.
    void Settle(ForkedPeer& editor, std::initializer_list<ForkedPeer*> clients) {
        ASSERT_TRUE(editor.AskUntil("answered", "yes"));
        const std::string seq = server->Ask("seq");
        for (ForkedPeer* c : clients) ASSERT_TRUE(c->AskUntil("seq", seq)) << "stuck before step " << seq;
    }

    TempDir dir;
    std::unique_ptr<ForkedPeer> server;
    std::string port;
};
