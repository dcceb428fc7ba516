// Standard output captured for as long as the record lives. A failed
// assertion that leaves the scope early still ends the capture, so the
// test's failure report reaches the terminal and the next capture in the
// binary can start.
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

class StdoutCapture {
public:
    StdoutCapture() { testing::internal::CaptureStdout(); }
    ~StdoutCapture() {
        if (open_) Take();
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What was printed, printf's buffer included; ends the capture, so it
    // is called at most once.
    std::string Take() {
        std::fflush(stdout);
        open_ = false;
        return testing::internal::GetCapturedStdout();
    }

private:
    bool open_ = true;
};
