// Feeds arbitrary bytes to the options reader, then checks what the writer
// makes of the result: it must read back to the very same settings. The
// window size read is clamped against a display size taken from the input,
// as start-up does before it opens the window.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "defs/options.h"
#include "defs/window_size.h"
#include "quiet_log.h"

namespace {

// A private scratch directory in memory, where flushing to disk costs
// nothing; the log stays off the disk and the console.
std::string ScratchDirectory() {
    char pattern[] = "/dev/shm/quarnel-fuzz-options-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    QuietLog();
    return pattern;
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// The display the window would open on: from the input's first four bytes.
WindowSize DisplayOf(const uint8_t* data, size_t size) {
    if (size < 4) return WindowSize{0, 0};
    return WindowSize{data[0] | (data[1] & 0x7f) << 8, data[2] | (data[3] & 0x7f) << 8};
}

void CheckWindowSize(const uint8_t* data, size_t size) {
    const WindowSize display = DisplayOf(data, size);
    const WindowSize requested{GameOptions.screenWidth, GameOptions.screenHeight};
    const WindowSize opened = ClampWindowSize(requested, display);
    for (const auto [side, shown] : {std::pair{opened.width, display.width}, {opened.height, display.height}}) {
        if (side <= 0 || side > kLargestWindowSide || (shown > 0 && side > shown)) std::abort();
    }
    ClampedWindowLine(requested, display, opened);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = ScratchDirectory();
    static const std::string input = dir + "/options";
    static const std::string written = dir + "/written";
    WriteBytes(input, data, size);
    ResetOptions();
    ReadOptionsFile(input.c_str());
    CheckWindowSize(data, size);
    const std::vector<std::string> read = OptionLines(true);
    if (!WriteOptionsFile(written.c_str())) std::abort();
    ResetOptions();
    if (!ReadOptionsFile(written.c_str()) || OptionLines(true) != read) std::abort();
    return 0;
}
