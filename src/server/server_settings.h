// The server's settings file, "settings" in its data folder: one setting a
// line, "admin NAME" naming a player who may kick, ban and take ships over;
// "players N" (1 to 1024, 32 when not given) the players playing at once;
// a line starting with '#' is a remark. The file is the operator's: nothing
// a player sends changes it.
#pragma once

#include <string>

#include "net/server_rules.h"

// Reads the file at path into rules; a missing file names no admin. A line
// it does not know is logged and skipped. False, with a line, when the file
// is there but cannot be read.
bool ReadServerSettings(const std::string& path, ServerRules& rules);
