// A screenshot the game wrote, read back for whole-game tests: its size
// from the PNG header and its pixels (four bytes each, rows from the top),
// and where the game's log says it put it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "render/images.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    int Brightest(int x, int y) const {
        const uint8_t* p = At(x, y);
        return std::max(p[0], std::max(p[1], p[2]));
    }
};

inline bool ReadPicture(const std::string& path, Picture& picture) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t header[24] = {};
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    if (!read) return false;
    auto word = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    picture.width = word(16);
    picture.height = word(20);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 0);
    return ReadPng(picture.pixels.data(), picture.pixels.size(), path.c_str()) == 1;
}

// The n-th "Screenshot saved:" path (from 1) of the game's log in dir,
// waiting up to 20 s for it; empty when it did not come.
inline std::string LoggedScreenshot(const TempDir& dir, const ChildProcess& game, int n) {
    const std::regex saved("info: Screenshot saved: (\\S+) \n");
    std::string path;
    const auto logged = [&] {
        const std::string log = dir.ReadFile("errors.txt");
        int found = 0;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), saved); it != std::sregex_iterator(); ++it) {
            if (++found == n) path = (*it)[1];
        }
        return !path.empty();
    };
    game.WaitUntil(logged, 20.0);
    return path;
}
