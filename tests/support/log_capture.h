// Reading what the game wrote to errors.txt in the working directory.
#pragma once

#include <string>
#include <vector>

std::string ReadErrorLog();
std::vector<std::string> ErrorLogLines();
bool ErrorLogContains(const std::string& text);
// A line the running game writes: in one of the log writers' forms, or a
// profiling line (its label first).
bool IsGameLogLine(const std::string& line);
