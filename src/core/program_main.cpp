/*
 * Starts the log, writes the version and core count, then leaves through std::exit with code 0,
 * never returning.
 */
#include "core/program_main.h"

#include <cstdlib>

#include "core/error_log.h"
#include "core/helpers.h"

int ProgramMain(int argc, char** argv) {
    (void)argc;
    (void)argv;
    ErrorLogInit();
    char* version = JoinStrings("Version ", "0.23.0 Demo ");
    LogInfo(version);
    delete[] version;
    const uint8_t cores = SystemReport();
    LogInfoInt("Number of Cores:", cores);
    std::exit(0);
}
