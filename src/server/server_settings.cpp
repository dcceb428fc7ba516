#include "server/server_settings.h"

#include <fstream>

#include "core/error_log.h"
#include "core/platform.h"

bool ReadServerSettings(const std::string& path, ServerRules& rules) {
    if (PlatformFileKind(path.c_str()) == FileKind::Missing) return true;
    std::ifstream in(path);
    if (!in) return LogError(("Unable to read the server's settings " + path).c_str());
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("admin ", 0) == 0 && line.size() > 6) {
            rules.admins.push_back(line.substr(6));
            LogInfoText("Admin:", rules.admins.back().c_str());
        } else {
            LogInfoText("Skipped a setting the server does not know:", line.substr(0, 80).c_str());
        }
    }
    return true;
}
