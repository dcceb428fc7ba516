#include "render/face_pass.h"

#include <GL/glew.h>

#include <cstddef>
#include <vector>

#include "core/error_log.h"
#include "render/renderer.h"
#include "render/shaders.h"
#include "voxel/voxel_list.h"

FacePassObjects FacePass;

namespace {

constexpr GLenum kTexelUnit = GL_TEXTURE3;

// Describes one member of FaceVertex to the shader. The program must be linked and vertexBuffer
// bound, because GL stores the currently bound buffer along with the pointer. With integer set the
// shader receives whole numbers; otherwise values become floats without scaling, so a byte of 16
// arrives as 16.0.
void PointAttribute(const char* name, GLint size, GLenum type, bool integer, size_t offset) {
    const GLint location = glGetAttribLocation(FacePass.program, name);
    // GL answers -1 for an attribute the linked program does not use, and that must not be cast to
    // an index.
    if (location < 0) return;
    const void* at = reinterpret_cast<const void*>(offset);
    if (integer) {
        glVertexAttribIPointer(static_cast<GLuint>(location), size, type, sizeof(FaceVertex), at);
    } else {
        glVertexAttribPointer(static_cast<GLuint>(location), size, type, GL_FALSE, sizeof(FaceVertex), at);
    }
    glEnableVertexAttribArray(static_cast<GLuint>(location));
}

// Grows a buffer to hold bytes, with room to spare so that a list that
// grows a little does not reallocate every time.
void Reserve(GLenum target, int64_t bytes, int64_t& held) {
    // The buffer must already be bound to target. Growing replaces its storage and discards the
    // old contents, so callers upload their whole data afterwards. Asking for 6000 bytes while
    // 4096 are held allocates 9000.
    if (bytes <= held) return;
    held = bytes + bytes / 2;
    glBufferData(target, static_cast<GLsizeiptr>(held), nullptr, GL_DYNAMIC_DRAW);
}

// Two triangles per quad: 0 1 2 and 0 2 3 of its four corners.
void ReserveIndices(int32_t quads) {
    // The indices depend only on a quad's number, not on the list, so they are rebuilt just when
    // more quads are needed. 100 quads make room for 150, which is 900 indices; quad 1 gets 4 5 6
    // and 4 6 7.
    if (quads <= FacePass.indexQuads) return;
    const int64_t held = static_cast<int64_t>(quads) + quads / 2;
    std::vector<uint32_t> indices(static_cast<size_t>(held) * 6);
    for (int64_t q = 0; q < held; ++q) {
        const uint32_t first = static_cast<uint32_t>(q * 4);
        const uint32_t corners[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
        for (int k = 0; k < 6; ++k) indices[static_cast<size_t>(q) * 6 + k] = corners[k];
    }
    // The element buffer binding is part of the bound vertex array, so FacePass.vertexArray has to
    // be bound when this runs.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FacePass.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    FacePass.indexQuads = held;
}

}  // namespace

bool InitFacePass() {
    FacePass = FacePassObjects{};
    if (!MakeProgram("config/shaders/FaceVertShader.txt", "config/shaders/FaceFragShader.txt", &FacePass.program)) {
        return false;
    }
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &FacePass.texelLimit);
    FacePass.vertexArray = CreateVertexArray();
    if (FacePass.vertexArray == 0) return LogError("Glew failed to find VAO support. Please contact Brennick.");
    glGenBuffers(1, &FacePass.vertexBuffer);
    glGenBuffers(1, &FacePass.indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, FacePass.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FacePass.indexBuffer);
    PointAttribute("FacePosition", 3, GL_FLOAT, false, offsetof(FaceVertex, x));
    PointAttribute("FaceTexel", 1, GL_UNSIGNED_INT, true, offsetof(FaceVertex, texel));
    PointAttribute("FaceCorner", 2, GL_UNSIGNED_BYTE, false, offsetof(FaceVertex, cornerU));
    PointAttribute("FaceShape", 4, GL_UNSIGNED_BYTE, true, offsetof(FaceVertex, width));
    glUseProgram(FacePass.program);
    glUniform1i(glGetUniformLocation(FacePass.program, "FaceTexels"), 3);
    FacePass.projectionModelUniform = glGetUniformLocation(FacePass.program, "ProjectionModel");
    FacePass.camLocUniform = glGetUniformLocation(FacePass.program, "CamLoc");
    glActiveTexture(kTexelUnit);
    glGenBuffers(1, &FacePass.texelBuffer);
    glBindBuffer(GL_TEXTURE_BUFFER, FacePass.texelBuffer);
    Reserve(GL_TEXTURE_BUFFER, 4096, FacePass.texelBytes);
    glGenTextures(1, &FacePass.texelTexture);
    glBindTexture(GL_TEXTURE_BUFFER, FacePass.texelTexture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA8, FacePass.texelBuffer);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    return GlCheckpoint("InitFacePass");
}

int32_t UploadFaces(const FaceList& faces) {
    const int32_t quads = faces.Quads();
    if (quads == 0) return 0;
    // The limit counts texels, not bytes, so it is compared with the number of colours.
    if (faces.texels.size() > static_cast<size_t>(FacePass.texelLimit)) return 0;
    glBindVertexArray(FacePass.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, FacePass.vertexBuffer);
    const int64_t vertexBytes = static_cast<int64_t>(faces.vertices.size()) * sizeof(FaceVertex);
    Reserve(GL_ARRAY_BUFFER, vertexBytes, FacePass.vertexBytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), faces.vertices.data());
    ReserveIndices(quads);
    glBindVertexArray(0);
    glActiveTexture(kTexelUnit);
    glBindBuffer(GL_TEXTURE_BUFFER, FacePass.texelBuffer);
    const int64_t texelBytes = static_cast<int64_t>(faces.texels.size()) * sizeof(CacheColour);
    // Tested before Reserve, which raises the held size and would hide that the storage was
    // replaced.
    if (texelBytes > FacePass.texelBytes) {
        Reserve(GL_TEXTURE_BUFFER, texelBytes, FacePass.texelBytes);
        // The texture takes the buffer's new size when it is attached again.
        glBindTexture(GL_TEXTURE_BUFFER, FacePass.texelTexture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA8, FacePass.texelBuffer);
    }
    glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(texelBytes), faces.texels.data());
    glActiveTexture(GL_TEXTURE0);
    return quads;
}

void DrawFaces(const float projectionView[16], const float camera[3], int32_t quads) {
    if (quads <= 0) return;
    glBindVertexArray(FacePass.vertexArray);
    glUseProgram(FacePass.program);
    glUniformMatrix4fv(FacePass.projectionModelUniform, 1, GL_FALSE, projectionView);
    glUniform3f(FacePass.camLocUniform, camera[0], camera[1], camera[2]);
    // The faces wind counter-clockwise seen from where they look, the
    // opposite of the cubes' order.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    // Every face is opaque: blending would only read back each pixel the
    // software rasteriser writes, for the same result.
    glDisable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    glEnable(GL_BLEND);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    GlCheckpoint("PostFaceRender");
}
