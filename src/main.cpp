#include <cstdlib>

#include "core/platform.h"
#include "game/program_main.h"

// ProgramMain ends the process itself after a normal run; it returns only
// when start-up failed, which the exit code must not report as success.
int main(int argc, char** argv) {
    PlatformUseParentConsole();
    ProgramMain(argc, argv);
    return EXIT_FAILURE;
}
