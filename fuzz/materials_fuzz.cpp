// The materials reader over arbitrary text.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "defs/material.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The stream is opened for reading only, so the cast does not lead to writes into the fuzzer's
    // input.
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) return 0;
    // Built anew for each input, so no row carries over between runs.
    std::vector<MaterialDef> table(kMaterialCapacity);
    ReadMaterials(file, table);
    std::fclose(file);
    return 0;
}
