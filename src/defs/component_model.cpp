#include "defs/component_model.h"

uint8_t LoadComponentModel(ModelVoxel*, const char*, uint16_t&, uint16_t&) { return 0; }
uint8_t LoadModelFile(ModelVoxel*, const char*, uint16_t&, uint16_t&) { return 0; }
uint8_t ReadModelBytes(ModelVoxel*, const uint8_t*, size_t, uint16_t&, uint16_t&) { return 0; }
uint16_t BuildVisibleModel(const ModelVoxel*, ModelVoxel*, uint16_t&, uint16_t&) { return 0; }
