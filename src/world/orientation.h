// How a block's facing and rotation turn its component model: which model
// voxel a block-local sub-voxel shows. Every part of the game that maps
// sub-voxels to model voxels goes through here.
#pragma once

#include <cstdint>

// A model index is u + 16 v + 256 w. For a given facing and rotation it is an
// affine function of the block-local sub-voxel (x, y, z), each 0 to 15:
// index = Base + StepX x + StepY y + StepZ z, each step one of +-1, +-16,
// +-256.
struct Orientation {
    int Base;
    int StepX, StepY, StepZ;
};

// The mapping of facing 1..6 and rotation 0..3; false for a facing outside
// 1..6 (which has no mapping).
bool GetOrientation(int facing, int rotation, Orientation& out);

// The model index that block-local sub-voxel (x, y, z) shows, or -1 for a
// facing outside 1..6.
int OrientedModelIndex(int facing, int rotation, int x, int y, int z);

// The block-local sub-voxel that shows model index i (the inverse mapping);
// false for a facing outside 1..6.
bool LocalFromModel(int facing, int rotation, int modelIndex, int& x, int& y, int& z);
