// The .3mp model reader and the visible-model pass over arbitrary bytes.
#include <cstdint>
#include <memory>

#include "defs/component_model.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The trailing parentheses value-initialise the voxels, so whatever the reader leaves
    // unwritten is the same on each run and a failing input can be replayed.
    std::unique_ptr<ModelVoxel[]> model(new ModelVoxel[kModelVoxels]());
    std::unique_ptr<ModelVoxel[]> visible(new ModelVoxel[kModelVoxels]());
    uint16_t opaque = 0, translucent = 0;
    // Zero means no model was read, so the second pass is skipped.
    if (ReadModelBytes(model.get(), data, size, opaque, translucent) == 0) return 0;
    BuildVisibleModel(model.get(), visible.get(), opaque, translucent);
    return 0;
}
