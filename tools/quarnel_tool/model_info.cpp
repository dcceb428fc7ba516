// quarnel-tool model-info FILE: the figures the game derives from a .3mp model.
#include <cstdio>
#include <memory>

#include "command.h"
#include "defs/component_model.h"

static int ModelInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: quarnel-tool model-info FILE\n");
        return 1;
    }
    // The trailing parentheses value-initialise the arrays, and the unique_ptrs release both on
    // each return path.
    std::unique_ptr<ModelVoxel[]> model(new ModelVoxel[kModelVoxels]());
    std::unique_ptr<ModelVoxel[]> visible(new ModelVoxel[kModelVoxels]());
    uint16_t opaque = 0, translucent = 0, visibleOpaque = 0, visibleTranslucent = 0;
    // A fill of 0 means the file was rejected, so the counts are not printed and the command exits
    // with 1.
    const uint8_t fill = LoadModelFile(model.get(), args[0].c_str(), opaque, translucent);
    if (fill == 0) {
        std::fprintf(stderr, "model-info: %s cannot be used as a component model\n", args[0].c_str());
        return 1;
    }
    // Works from the voxels loaded above, so it must follow a successful load; the second array
    // only receives the result and is then dropped.
    const uint16_t kept = BuildVisibleModel(model.get(), visible.get(), visibleOpaque, visibleTranslucent);
    std::printf("fill: %d\nopaque: %d\ntranslucent: %d\nvisible: %d\nvisible_opaque: %d\nvisible_translucent: %d\n",
                fill, opaque, translucent, kept, visibleOpaque, visibleTranslucent);
    return 0;
}

QUARNEL_TOOL_COMMAND(model_info, "model-info", "FILE", ModelInfo);
