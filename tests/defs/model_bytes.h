// Building .3mp files for the definition tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "defs/component_model.h"

// A .3mp file: header with the given version, sizes and compression flag,
// then 4096 voxels of (value, value, value, opacity[i]).
inline std::string ModelFileBytes(const std::vector<uint8_t>& opacity, int32_t version = 2, int32_t size = 16,
                                  uint8_t compressed = 0) {
    std::string bytes = "3MP";
    auto put = [&bytes](int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
    };
    put(version);
    put(size);
    put(size);
    put(size);
    put(7);
    put(8);
    put(9);
    bytes.push_back(static_cast<char>(compressed));
    for (int i = 0; i < kModelVoxels; ++i) {
        const uint8_t a = i < static_cast<int>(opacity.size()) ? opacity[i] : 0;
        bytes.push_back(static_cast<char>(100));
        bytes.push_back(static_cast<char>(110));
        bytes.push_back(static_cast<char>(120));
        bytes.push_back(static_cast<char>(a));
    }
    return bytes;
}

inline std::vector<uint8_t> Filled(uint8_t opacity) { return std::vector<uint8_t>(kModelVoxels, opacity); }
