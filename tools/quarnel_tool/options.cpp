// quarnel-tool options: the settings the game would use in this directory.
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/error_log.h"
#include "defs/options.h"

// Reads config/text/options over the defaults and prints what the game would
// write back, without the section keys. Writes no file, errors.txt included.
static int ShowOptions(const std::vector<std::string>&) {
    ErrorLogToFile(false);
    ResetOptions();
    ReadOptions();
    for (const std::string& line : OptionLines(false)) std::printf("%s\n", line.c_str());
    return 0;
}

QUARNEL_TOOL_COMMAND(options, "options", "  print the settings read from config/text/options", ShowOptions);
