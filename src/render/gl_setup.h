// The GL half of InitGraphics: the GL version check, global GL state,
// shaders and buffers, the skybox and the free-voxel list, each step
// followed by its checkpoint.
#pragma once

// Runs once the context is current, the entry points are loaded and the GL
// version was accepted.
bool InitGlResources();

// Logs the GL version and renderer; fails below 3.1.
bool CheckGlVersion();

// The major and minor numbers of a GL_VERSION text ("4.5 (Compatibility
// Profile) Mesa 22.3.6" gives 4 and 5); a missing piece counts as 0.
void ParseGlVersion(const char* version, int* major, int* minor);

// The verdict of CheckGlVersion on a version text; logs its error lines.
bool AcceptGlVersion(const char* version);
