// The components reader over arbitrary text, run inside a scratch folder that
// holds one model named "m", so rows that name it load all the way. The
// fuzzer's own folder stays the working directory between runs, because its
// corpus paths are relative to it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "defs/component.h"
#include "quiet_log.h"

static std::string ScratchDir;
static std::string HomeDir;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLog();
    HomeDir = std::filesystem::current_path().string();
    ScratchDir = (std::filesystem::temp_directory_path() / "quarnel-fuzz-XXXXXX").string();
    if (mkdtemp(ScratchDir.data()) == nullptr) std::abort();
    std::filesystem::create_directories(ScratchDir + "/config/graphics/components");
    std::FILE* model = std::fopen((ScratchDir + "/config/graphics/components/m.3mp").c_str(), "wb");
    if (model == nullptr) std::abort();
    const unsigned char header[32] = {'3', 'M', 'P', 2, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 16};
    std::fwrite(header, 1, sizeof(header), model);
    for (int i = 0; i < kModelVoxels; ++i) {
        const unsigned char voxel[4] = {200, 0, 0, static_cast<unsigned char>(i % 3 ? 254 : 0)};
        std::fwrite(voxel, 1, 4, model);
    }
    std::fclose(model);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) return 0;
    // A small table keeps each run quick and reaches the row limit too.
    std::vector<ComponentDef> table(64);
    if (chdir(ScratchDir.c_str()) != 0) std::abort();
    ReadComponents(file, table);
    if (chdir(HomeDir.c_str()) != 0) std::abort();
    std::fclose(file);
    return 0;
}
