// A virtual X server of the test's own. Tests that send events through the X
// server or take screenshots use one, so that no other test's window takes
// the focus or lies over theirs when ctest runs many tests at once.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
    std::string numberFile_;
};

// Points this process's DISPLAY at a private server, started on first use
// and kept until the process ends. False when it could not start.
bool UsePrivateDisplay();
