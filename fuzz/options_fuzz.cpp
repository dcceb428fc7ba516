// Feeds arbitrary bytes to the options reader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/error_log.h"
#include "defs/options.h"
#include "quiet_log.h"

// A private scratch file; the log stays off the disk and the console.
static std::string ScratchFile() {
    char pattern[] = "/tmp/quarnel-fuzz-options-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    QuietLog();
    return pattern;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ResetOptions();
    ReadOptionsFile(path.c_str());
    OptionLines(true);
    return 0;
}
