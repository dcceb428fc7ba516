/*
 * Looks up the first argument in the shared command list and passes the remaining arguments to the
 * match, whose return value becomes the exit status. The paths are set up before a command runs. A
 * missing or unknown name prints the list and exits with 1.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "core/game_paths.h"

// The function-local static is built on the first call, so the list can be used even before main
// starts.
std::vector<ToolCommand>& ToolCommands() {
    static std::vector<ToolCommand> commands;
    return commands;
}

static int PrintUsage() {
    std::fprintf(stderr, "usage: quarnel-tool COMMAND [ARGS]\n");
    for (const ToolCommand& command : ToolCommands()) {
        std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
    }
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2) return PrintUsage();
    // An installed tool reads the installed data and the player's options,
    // as the installed game does; it creates no folder.
    if (!InitGamePaths()) {
        std::fprintf(stderr, "quarnel-tool: cannot find the program or the home folder\n");
        return 1;
    }
    const std::string name = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const ToolCommand& command : ToolCommands()) {
        if (name == command.name) return command.run(args);
    }
    std::fprintf(stderr, "quarnel-tool: unknown command '%s'\n", name.c_str());
    return PrintUsage();
}
