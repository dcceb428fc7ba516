#include "render/skybox.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "core/game_paths.h"
#include "render/images.h"
#include "render/renderer.h"
#include "render/sky_star.h"

uint32_t SkyboxTextures[6];

void LoadSkybox(uint8_t* pixels) {
    glGenTextures(6, SkyboxTextures);
    GlCheckpoint("Skybox pre-init");
    for (int face = 0; face < 6; ++face) {
        ReadPng(pixels, kSkyboxFaceBytes, DataPath(kSkyboxFaces[face].path).c_str());
        glBindTexture(GL_TEXTURE_2D, SkyboxTextures[face]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kSkyboxFaceSize, kSkyboxFaceSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, kSkyboxFaceSize, kSkyboxFaceSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Clamped both ways: a repeating edge would blend in the far side of
        // the face and draw a seam along the cube's edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    LoadSkyStar();
    GlCheckpoint("Skybox init");
}

void DrawSkybox() {
    glActiveTexture(GL_TEXTURE2);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDepthRange(1.0, 1.0);
    for (int face = 0; face < 6; ++face) {
        glBindTexture(GL_TEXTURE_2D, SkyboxTextures[face]);
        glBegin(GL_QUADS);
        for (const SkyboxCorner& corner : kSkyboxFaces[face].corner) {
            glMultiTexCoord2f(GL_TEXTURE2, corner.s, corner.t);
            glVertex3f(corner.x, corner.y, corner.z);
        }
        glEnd();
    }
    DrawSkyStar();
    glPopAttrib();
    glDepthRange(0.0, 1.0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}
