#include "support/private_display.h"

#include <unistd.h>

#include <cstdlib>

PrivateDisplay::PrivateDisplay() {
    char pattern[] = "/tmp/quarnel-display-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return;
    close(fd);
    numberFile_ = pattern;
    // Xvfb writes the display number it chose to standard output.
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb",
        std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        ChildSetup{.output = numberFile_});
    std::string number;
    const auto written = [&] {
        number = ReadWholeFile(numberFile_);
        return !number.empty() && number.back() == '\n';
    };
    if (server_->WaitUntil(written, 20.0)) name_ = ":" + number.substr(0, number.size() - 1);
}

// SIGTERM lets the server take its lock file along.
PrivateDisplay::~PrivateDisplay() {
    if (server_) server_->Stop();
    if (!numberFile_.empty()) unlink(numberFile_.c_str());
}

bool UsePrivateDisplay() {
    // Built on the first call only, so a failed start is not tried again.
    static const PrivateDisplay display;
    if (display.name().empty()) return false;
    setenv("DISPLAY", display.name().c_str(), 1);
    return true;
}
