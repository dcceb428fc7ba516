// The copies of one save beside each other in saves/: the file itself, its
// backup ".bak" (the previous save), ".damaged" (a file that did not read
// back whole, kept for its owner) and ".aside" (something that was no file
// and stood in the way of a save). Which one is good decides what loads and
// what a save may replace.
#pragma once

#include <string>

constexpr const char* kBackupSuffix = ".bak";
constexpr const char* kDamagedSuffix = ".damaged";
constexpr const char* kAsideSuffix = ".aside";

// Before a save replaces path: a file that reads back whole becomes the
// backup (a hard link, so it costs no room); a damaged one moves to
// ".damaged" and the backup stays; a directory moves to ".aside". False,
// with a line, when path still stands in the way.
bool KeepPreviousSave(const std::string& path);
