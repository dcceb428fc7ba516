// A peer of a networked test (the server, or a headless client) in a
// process of its own, made with fork, so that each holds its own world as a
// real server and a real game do. The test drives it with one-line commands
// over a socket pair; between commands the child services its network.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

class ForkedPeer {
public:
    // In the child: tick runs between commands; answer runs one command
    // and gives the answer (any text).
    using Tick = std::function<void()>;
    using Answer = std::function<std::string(const std::string& command)>;

    ForkedPeer(Tick tick, Answer answer);
    // Asks the child to end, then waits; kills it when it does not.
    ~ForkedPeer();
    ForkedPeer(const ForkedPeer&) = delete;
    ForkedPeer& operator=(const ForkedPeer&) = delete;

    // Sends a command and waits for its answer; empty after the time or
    // when the child is gone.
    std::string Ask(const std::string& command, double seconds = 20.0);
    // Asks again every 20 ms until the answer is the wanted one; false
    // when the time ran out first.
    bool AskUntil(const std::string& command, const std::string& wanted, double seconds = 20.0);
    // Ends the child at once, as a crash would.
    void Kill();
    // Sends a signal (SIGSTOP holds the child, SIGCONT lets it go on).
    void Signal(int signal) const;

private:
    pid_t pid_ = -1;
    int fd_ = -1;
};
