// The star skybox: six 1024 x 1024 textures drawn on a cube around the eye
// with the fixed-function pipeline, so only in compatibility mode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/skybox_faces.h"

constexpr size_t kSkyboxFaceBytes = static_cast<size_t>(kSkyboxFaceSize) * kSkyboxFaceSize * 4;

// The six textures, created on texture unit 2 and never replaced.
extern uint32_t SkyboxTextures[6];

// Reads each face into pixels (kSkyboxFaceBytes) and uploads it with its
// mipmaps. A face that cannot be read is uploaded from what the buffer holds.
void LoadSkybox(uint8_t* pixels);

// Draws the cube and the star on it with the view rotation already in the
// model-view matrix, at the far plane and depth-tested without writing
// depth: drawn after the opaque geometry it shows only where nothing covers
// it. Leaves depth testing and blending on and texture unit 0 active.
void DrawSkybox();
