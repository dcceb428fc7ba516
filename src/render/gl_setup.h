// The GL half of InitGraphics: global GL state, shaders and buffers, the
// skybox and the free-voxel list, each step followed by its checkpoint.
#pragma once

// Runs once the context is current, the entry points are loaded and the GL
// version was accepted.
bool InitGlResources();
