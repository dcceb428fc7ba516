// Subcommand registry of quarnel-tool. Each command prints plain
// "key: value" lines, returns 0 on success and 1 after one line on stderr.
#pragma once

#include <string>
#include <vector>

using ToolCommandFn = int (*)(const std::vector<std::string>& args);

struct ToolCommand {
    const char* name;
    const char* usage;
    ToolCommandFn run;
};

std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistrar {
    ToolCommandRegistrar(const char* name, const char* usage, ToolCommandFn run) {
        ToolCommands().push_back({name, usage, run});
    }
};

#define QUARNEL_TOOL_COMMAND(ident, name, usage, fn) \
    static const ToolCommandRegistrar ident##_registrar { name, usage, fn }
