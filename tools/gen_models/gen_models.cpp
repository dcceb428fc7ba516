// Writes every component model as a .3mp file into the folder given as the
// only argument. Output depends on nothing but this code.
#include <cstdio>
#include <filesystem>
#include <string>

#include "voxel_grid.h"

// These sit at file level because BuildAllModels takes a plain function pointer, so WriteModel
// cannot carry any state with it.
static std::string OutputDir;
static int Written = 0;
static bool Failed = false;

static void PutInt(std::FILE* file, int32_t value) {
    // Low byte first whatever the host's own order is: the value 2 is written as 02 00 00 00.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((bits >> (8 * i)) & 0xff), file);
}

static void WriteModel(const std::string& name, const VoxelGrid& grid) {
    const std::string path = OutputDir + "/" + name + ".3mp";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "gen_models: cannot write %s\n", path.c_str());
        // One model that cannot be opened does not stop the run. The others are still tried, and
        // main returns 1 at the end.
        Failed = true;
        return;
    }
    std::fwrite("3MP", 1, 3, file);
    PutInt(file, 2);
    for (int axis = 0; axis < 3; ++axis) PutInt(file, kModelSide);
    for (int unused = 0; unused < 3; ++unused) PutInt(file, 0);
    std::fputc(0, file);
    for (const Rgba& v : grid.voxel) {
        const uint8_t bytes[4] = {v.r, v.g, v.b, v.a};
        std::fwrite(bytes, 1, 4, file);
    }
    // Buffered bytes may reach the disk only at the close, so a failure here also counts.
    if (std::fclose(file) != 0) Failed = true;
    ++Written;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_models OUTPUT_DIR\n");
        return 1;
    }
    OutputDir = argv[1];
    std::error_code error;
    // The error_code form does not throw. A folder that could not be made shows up as failed opens
    // in WriteModel.
    std::filesystem::create_directories(OutputDir, error);
    BuildAllModels(WriteModel);
    std::printf("gen_models: %d models written to %s\n", Written, OutputDir.c_str());
    return Failed ? 1 : 0;
}
