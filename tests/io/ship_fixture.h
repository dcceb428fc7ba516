// Raw gzip files and hand-built ship-file bytes for the ship-file tests.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "io/test_content.h"
#include "world/block_access.h"

// The uncompressed content of a gzip file.
inline std::string GunzipFile(const std::string& path) {
    std::string content;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return content;
    char buffer[65536];
    int got;
    while ((got = gzread(file, buffer, sizeof(buffer))) > 0) content.append(buffer, static_cast<size_t>(got));
    gzclose(file);
    return content;
}

inline void GzipFile(const std::string& path, const std::string& content) {
    gzFile file = gzopen(path.c_str(), "wb");
    gzwrite(file, content.data(), static_cast<unsigned>(content.size()));
    gzclose(file);
}

// The little-endian words of a ship file, built by hand.
inline std::string Words(const std::vector<int>& words) {
    std::string bytes;
    for (int word : words) {
        bytes.push_back(static_cast<char>(word & 0xff));
        bytes.push_back(static_cast<char>((word >> 8) & 0xff));
    }
    return bytes;
}

inline std::string ShipHeader(const std::string& name, int version = 1) {
    return std::string(1, static_cast<char>(version)) + static_cast<char>(name.size()) + name + '\0';
}

// A block record: look word (facing, rotation, material), component, index.
inline std::string Record(int facing, int rotation, int material, int component, int index) {
    return Words({facing | (rotation << 3) | (material << 5), component, index});
}

constexpr uint16_t kCubeRow = 3;

// Fills whole Chunks along x from (4000, 4000, 4000): 1000 blocks each.
inline void FillChunks(Ship& ship, int chunks, unsigned seed) {
    std::srand(seed);
    for (int x = 0; x < chunks * 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            for (int z = 0; z < 10; ++z) {
                PlaceBlockAt(ship, WholeBlock(1 + std::rand() % 6, std::rand() % 4, 1 + std::rand() % 6, kCubeRow),
                             4000 + x, 4000 + y, 4000 + z);
            }
        }
    }
}

// Where each gzip member of a file starts.
inline std::vector<size_t> MemberStarts(const std::string& file) {
    std::vector<size_t> starts;
    for (size_t at = file.find("\x1f\x8b\x08"); at != std::string::npos; at = file.find("\x1f\x8b\x08", at + 1)) {
        starts.push_back(at);
    }
    return starts;
}
