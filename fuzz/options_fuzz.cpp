// Feeds arbitrary bytes to the options reader as config/text/options.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/error_log.h"
#include "defs/options.h"

// Works in a private directory and keeps the log off the disk and the console.
static bool EnterScratchDirectory() {
    char pattern[] = "/tmp/quarnel-fuzz-options-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0) return false;
    mkdir("config", 0755);
    mkdir("config/text", 0755);
    ErrorLogToFile(false);
    return std::freopen("/dev/null", "w", stdout) != nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = EnterScratchDirectory();
    if (!ready) std::abort();
    FILE* file = std::fopen(kOptionsPath, "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ResetOptions();
    ReadOptions();
    OptionLines(true);
    return 0;
}
