// The language reader over arbitrary text, with small tables to name.
#include <cstdint>
#include <cstdio>

#include "defs/component.h"
#include "defs/language.h"
#include "defs/material.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLog();
    MaterialTable.assign(4, MaterialDef{});
    MaterialTable[1].code = 5;
    MaterialTable[2].code = 270;
    MaterialEnd = 3;
    // Clearing first makes resize build all five rows anew instead of keeping old ones.
    ComponentTable.clear();
    ComponentTable.resize(5);
    ComponentTable[1].code = 2;
    ComponentTable[2].code = 20;
    ComponentTable[3].code = 21;
    ComponentTable[3].variantOffset = -1;
    ComponentTable[4].code = 0;
    // Like MaterialEnd, one past the last row given a nonzero code here: rows 1 to 3 make it 4.
    ComponentEnd = 4;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (file == nullptr) return 0;
    // The table outlives a run, so names left by one input could otherwise affect the next.
    for (ComponentDef& row : ComponentTable) row.displayName.clear();
    ReadLanguage(file);
    std::fclose(file);
    return 0;
}
