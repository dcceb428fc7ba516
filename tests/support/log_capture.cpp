/*
 * Each call reads errors.txt afresh from the current working directory, so a missing file gives
 * empty text and no lines.
 */
#include "support/log_capture.h"

#include <fstream>
#include <sstream>

std::string ReadErrorLog() {
    std::ifstream in("errors.txt", std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> ErrorLogLines() {
    std::vector<std::string> lines;
    std::istringstream in(ReadErrorLog());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool ErrorLogContains(const std::string& text) { return ReadErrorLog().find(text) != std::string::npos; }

bool IsGameLogLine(const std::string& line) {
    // Searching from position 0 backwards matches only a prefix, so "x WARN: " is rejected.
    return line.rfind("info: ", 0) == 0 || line.rfind("WARN: ", 0) == 0 || line.rfind("*ERR: ", 0) == 0 ||
           line.rfind(":", 0) == 0;
}
