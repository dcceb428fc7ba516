// Save names become file names under saves/, so only plain names pass.
#pragma once

#include <string>

constexpr const char* kShipFileExtension = ".sts";

// True for a name that stays inside saves/: not empty, no directory
// separator or drive colon, not starting with a dot. Warns otherwise.
bool PlainSaveName(const char* saveName);

// The save name a ship file's path gives: its file name without ".sts".
std::string SaveNameOfPath(const char* path);

// "saves/<saveName>.sts".
std::string ShipSavePath(const char* saveName);
