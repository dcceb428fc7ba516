#include "forked_peer.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

bool WriteAll(int fd, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// Reads up to a newline, waiting at most ms for each byte (-1: forever).
bool ReadLine(int fd, std::string& line, int ms) {
    line.clear();
    char c;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0 || read(fd, &c, 1) != 1) return false;
        if (c == '\n') return true;
        line += c;
    }
}

// The child's loop: a command is one line, an answer its byte count on a
// line and then its bytes.
[[noreturn]] void Serve(int fd, const ForkedPeer::Tick& tick, const ForkedPeer::Answer& answer) {
    std::string command;
    for (;;) {
        tick();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2) <= 0) continue;
        if (!ReadLine(fd, command, 1000) || command == "quit") break;
        const std::string reply = answer(command);
        if (!WriteAll(fd, std::to_string(reply.size()) + "\n" + reply)) break;
    }
    _exit(0);
}

}  // namespace

ForkedPeer::ForkedPeer(Tick tick, Answer answer) {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        Serve(fds[1], tick, answer);
    }
    close(fds[1]);
    fd_ = fds[0];
}

ForkedPeer::~ForkedPeer() {
    if (pid_ <= 0) return;
    WriteAll(fd_, "quit\n");
    for (int turn = 0; turn < 250; ++turn) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            close(fd_);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(fd_);
}

std::string ForkedPeer::Ask(const std::string& command, double seconds) {
    if (pid_ <= 0 || !WriteAll(fd_, command + "\n")) return {};
    std::string size;
    if (!ReadLine(fd_, size, static_cast<int>(seconds * 1000))) return {};
    std::string reply(std::stoul(size), '\0');
    size_t at = 0;
    while (at < reply.size()) {
        const ssize_t n = read(fd_, reply.data() + at, reply.size() - at);
        if (n <= 0) return {};
        at += static_cast<size_t>(n);
    }
    return reply;
}

bool ForkedPeer::AskUntil(const std::string& command, const std::string& wanted, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (Ask(command) == wanted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void ForkedPeer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(fd_);
    pid_ = -1;
}

void ForkedPeer::Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}
