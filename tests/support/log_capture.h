// Reading what the game wrote to errors.txt in the working directory.
#pragma once

#include <string>
#include <vector>

std::string ReadErrorLog();
std::vector<std::string> ErrorLogLines();
bool ErrorLogContains(const std::string& text);
