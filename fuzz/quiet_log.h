// Fuzzers run a reader millions of times: its log lines would fill the disk
// and the CI output, so they go nowhere. libFuzzer reports on stderr.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "core/error_log.h"

inline void QuietLog() {
    ErrorLogToFile(false);
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}
