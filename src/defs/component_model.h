// Component models: the 16 x 16 x 16 voxel grid of a .3mp file under
// config/graphics/components/, and the culled copy of it (the visible model)
// in which voxels that can never be seen are dropped and each run of dropped
// voxels carries a skip count.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kModelSide = 16;
constexpr int kModelVoxels = kModelSide * kModelSide * kModelSide;  // 4096
// Header bytes before the voxel block, and the full file size.
constexpr int kModelHeaderBytes = 32;
constexpr int kModelFileBytes = kModelHeaderBytes + 4 * kModelVoxels;  // 16416
// Opacity from which a voxel counts as opaque; 1 to 249 is translucent.
constexpr uint8_t kOpaqueFrom = 250;
// Voxel colour value that takes the block's material colour, with the
// brightness in the red byte.
constexpr uint8_t kMaterialColourVoxel = 254;

// One voxel. In a model skip is always 0; in a visible model the first record
// of each run of dropped voxels holds the run length - 1.
struct ModelVoxel {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t opacity;  // 0 empty, 1-249 translucent, 250-255 opaque
    uint16_t skip;
};

// Index of voxel (x, y, z), x fastest.
constexpr int ModelIndex(int x, int y, int z) { return x + kModelSide * y + kModelSide * kModelSide * z; }

// Reads config/graphics/components/<baseName>.3mp into model (kModelVoxels
// zero-filled records) and sets the two counts. Returns the fill percentage
// (1 to 100), or 0 when the file cannot be used, after its error line.
uint8_t LoadComponentModel(ModelVoxel* model, const char* baseName, uint16_t& opaqueCount, uint16_t& translucentCount);
// The same for a file given by its path (model-info).
uint8_t LoadModelFile(ModelVoxel* model, const char* path, uint16_t& opaqueCount, uint16_t& translucentCount);
// The same over bytes already in memory; a block shorter than the voxel block
// leaves the missing voxels empty and logs a warning.
uint8_t ReadModelBytes(ModelVoxel* model, const uint8_t* bytes, size_t size, uint16_t& opaqueCount,
                       uint16_t& translucentCount);

// Fills visible (kModelVoxels zero-filled records) from model and sets the
// two visible counts. Returns the number of voxels kept.
uint16_t BuildVisibleModel(const ModelVoxel* model, ModelVoxel* visible, uint16_t& opaqueCount,
                           uint16_t& translucentCount);
