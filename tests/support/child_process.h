// A program the test starts and owns for as long as the record lives: the
// game, its tool, Wine or an X server. Whatever the test does, a child still
// running when the record goes is killed and reaped, so a failed assertion
// never leaves a game behind.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// How a child starts besides its program and arguments; every field left
// empty takes what this process has. Each has its initialiser, so a setup
// names only the fields it changes.
struct ChildSetup {
    // The file its standard output goes to.
    std::string output = {};
    std::string folder = {};
    // The X display it draws on.
    std::string display = {};
    // Names set, and names taken away, for the child alone.
    std::map<std::string, std::string> environment = {};
    std::vector<std::string> unset = {};
};

class ChildProcess {
public:
    // program is a path, from the setup's folder when it is relative.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program could not be started.
    bool started() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

    // Asks again every 20 ms until the condition holds; false when the child
    // ended first or the time ran out.
    bool WaitUntil(const std::function<bool()>& condition, double seconds) const;
    // Waits until the file (a path from this process's working folder) holds the text.
    bool WaitForText(const std::string& path, const std::string& text, double seconds) const;

    void Signal(int signal) const;
    // Waits for the child to end by itself; its exit code, or -1 when it was
    // killed, never started or was waited for before.
    int Wait();
    // The signal, then the wait.
    int Stop(int signal = SIGTERM);

private:
    bool Ended() const;

    pid_t pid_ = -1;
    std::string display_;
};

// The whole file; empty when it is missing.
std::string ReadWholeFile(const std::string& path);
