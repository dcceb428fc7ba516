/*
 * Runs Xvfb with its output going to a temporary file, then polls that file to learn the display's
 * name. The destructor stops the server and removes the file. One static instance serves the whole
 * process.
 */
#include "support/private_display.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"

static std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

PrivateDisplay::PrivateDisplay() {
    char pattern[] = "/tmp/quarnel-display-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return;
    // Only the reserved file name is needed, since StartChild opens it again by path.
    close(fd);
    numberFile_ = pattern;
    // Xvfb writes the display number it chose to standard output.
    pid_ = StartChild("/usr/bin/Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                      numberFile_);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid_ > 0 && std::chrono::steady_clock::now() < limit) {
        const std::string number = ReadWhole(numberFile_);
        // The newline shows the number is complete: "12" could still become "123", while "12\n"
        // gives ":12".
        if (!number.empty() && number.back() == '\n') {
            name_ = ":" + number.substr(0, number.size() - 1);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PrivateDisplay::~PrivateDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        WaitChild(pid_);
    }
    if (!numberFile_.empty()) unlink(numberFile_.c_str());
}

bool UsePrivateDisplay() {
    // Built on the first call only, so a failed start is not tried again.
    static const PrivateDisplay display;
    if (display.name().empty()) return false;
    setenv("DISPLAY", display.name().c_str(), 1);
    return true;
}
