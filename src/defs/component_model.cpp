/*
 * Decodes the bytes of a 3MP file into a 16 x 16 x 16 voxel model and derives a second, culled
 * copy from it. LoadComponentModel and LoadModelFile find and read the file, while ReadModelBytes
 * does the decoding and so also works on bytes already in memory. BuildVisibleModel runs
 * afterwards on a filled model. Nothing is kept between calls: the caller owns both arrays, each
 * of kModelVoxels records.
 */
#include "defs/component_model.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/game_paths.h"

// Puts the value together byte by byte, lowest first, so neither the host's byte order nor
// alignment matters; header + 3 is not an aligned address.
static int32_t ReadLittleInt(const uint8_t* bytes) {
    const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

// Logs the warnings of an unexpected header; loading goes on regardless.
static void CheckModelHeader(const uint8_t* header) {
    if (ReadLittleInt(header + 3) != 2) {
        LogWarning(
            "Version number of Graphic File is not one that I recognize. I'll try to import anyway, "
            "but don't be surprised if it looks wrong or causes errors.");
    }
    for (int axis = 0; axis < 3; ++axis) {
        // The sides take four bytes each in header bytes 7 to 18. They are only compared: decoding
        // uses kModelSide whatever they say, and a file wrong on all three axes logs three
        // warnings.
        if (ReadLittleInt(header + 7 + 4 * axis) != kModelSide) {
            LogWarning(
                "File is the wrong size. I'll try to import anyway, but don't be surprised if it looks "
                "wrong or causes errors.");
        }
    }
    if (header[31] != 0) {
        LogWarning(
            "File is compressed, and I don't know how to deal with that. I'll try to load anyway, in "
            "case the file is lying to me.");
    }
}

uint8_t ReadModelBytes(ModelVoxel* model, const uint8_t* bytes, size_t size, uint16_t& opaqueCount,
                       uint16_t& translucentCount) {
    // The size test comes first so that memcmp stays inside a shorter block. On this path model
    // and both counts are left untouched.
    if (size < 3 || std::memcmp(bytes, "3MP", 3) != 0) {
        return static_cast<uint8_t>(LogError("Component Graphic file not in 3MP format!"));
    }
    // A short file reads as if zero-padded: missing header fields fail their
    // checks, missing voxels stay empty.
    uint8_t header[kModelHeaderBytes] = {};
    std::memcpy(header, bytes, size < sizeof(header) ? size : sizeof(header));
    CheckModelHeader(header);
    if (size < static_cast<size_t>(kModelFileBytes)) {
        LogWarning("Component Graphic file is shorter than its voxel block; the missing voxels are left empty.");
    }
    int filled = 0;
    int opaque = 0;
    for (int i = 0; i < kModelVoxels; ++i) {
        const size_t at = kModelHeaderBytes + 4 * static_cast<size_t>(i);
        ModelVoxel voxel{0, 0, 0, 0, 0};
        // A voxel is taken whole or not at all: voxel 0 needs bytes 32 to 35, so a block of 34
        // bytes leaves it empty.
        if (at + 4 <= size) voxel = {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3], 0};
        model[i] = voxel;
        if (voxel.opacity == 0) continue;
        ++filled;
        if (voxel.opacity >= kOpaqueFrom) ++opaque;
    }
    opaqueCount = static_cast<uint16_t>(opaque);
    translucentCount = static_cast<uint16_t>(filled - opaque);
    // The factor is 100 / 4096, so 2048 filled voxels give 50. Fractions are cut: 40 voxels (0.98)
    // come to 0 and are raised to 1, as is an empty model, because 0 means failure.
    const int fill = static_cast<int>(filled * 0.0244140625);
    return static_cast<uint8_t>(fill == 0 ? 1 : fill);
}

uint8_t LoadModelFile(ModelVoxel* model, const char* path, uint16_t& opaqueCount, uint16_t& translucentCount) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        const std::string line = std::string(path) + " - Unable to open Component Graphic file";
        return static_cast<uint8_t>(LogError(line.c_str()));
    }
    // Bytes past 16416 are not read, and size tells ReadModelBytes where a shorter file ended.
    std::vector<uint8_t> bytes(kModelFileBytes);
    const size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return ReadModelBytes(model, bytes.data(), size, opaqueCount, translucentCount);
}

uint8_t LoadComponentModel(ModelVoxel* model, const char* baseName, uint16_t& opaqueCount, uint16_t& translucentCount) {
    const std::string path = DataPath(std::string("config/graphics/components/") + baseName + ".3mp");
    return LoadModelFile(model, path.c_str(), opaqueCount, translucentCount);
}

// A voxel nobody can see: inside the grid's outer layer and walled in by six
// opaque face neighbours.
static bool IsEnclosed(const ModelVoxel* model, int x, int y, int z) {
    // This also keeps model[i + step] within the grid; without it voxel 0 would read index -1.
    if (x < 1 || x > 14 || y < 1 || y > 14 || z < 1 || z > 14) return false;
    const int i = ModelIndex(x, y, z);
    const int steps[6] = {1, -1, kModelSide, -kModelSide, kModelSide * kModelSide, -kModelSide * kModelSide};
    for (int step : steps) {
        if (model[i + step].opacity < kOpaqueFrom) return false;
    }
    return true;
}

uint16_t BuildVisibleModel(const ModelVoxel* model, ModelVoxel* visible, uint16_t& opaqueCount,
                           uint16_t& translucentCount) {
    int kept = 0;
    int opaque = 0;
    int run = 0;
    for (int i = 0; i < kModelVoxels; ++i) {
        const int x = i % kModelSide;
        const int y = (i / kModelSide) % kModelSide;
        const int z = i / (kModelSide * kModelSide);
        if (model[i].opacity == 0 || IsEnclosed(model, x, y, z)) {
            ++run;
            continue;
        }
        // The first record of the run gets its length less one. With voxels 5, 6 and 7 dropped, i
        // is 8 and run is 3, so visible[5].skip becomes 2. Runs follow the flat index across rows
        // and layers.
        if (run > 0) visible[i - run].skip = static_cast<uint16_t>(run - 1);
        visible[i].red = model[i].red;
        visible[i].green = model[i].green;
        visible[i].blue = model[i].blue;
        visible[i].opacity = model[i].opacity;
        ++kept;
        if (model[i].opacity >= kOpaqueFrom) ++opaque;
        run = 0;
    }
    // A run that reaches the end of the grid meets no kept voxel to close it. An empty model ends
    // here with visible[0].skip = 4095.
    if (run > 0) visible[kModelVoxels - run].skip = static_cast<uint16_t>(run - 1);
    if (model[kModelVoxels - 1].opacity == 0) visible[kModelVoxels - 1].skip = 1;
    opaqueCount = static_cast<uint16_t>(opaque);
    translucentCount = static_cast<uint16_t>(kept - opaque);
    return static_cast<uint16_t>(kept);
}
