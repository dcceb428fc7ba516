// The faces of the player's ship on the GPU: the merged quads of the voxel
// pass in a vertex buffer, their colours in a buffer texture on unit 3, and
// the program that draws them all in one call. The buffers grow when a list
// needs more and are otherwise reused. Main thread only.
#pragma once

#include <cstdint>

struct FaceList;

struct FacePassObjects {
    uint32_t program;
    uint32_t vertexArray;
    uint32_t vertexBuffer;
    uint32_t indexBuffer;  // two triangles per quad, for every quad that fits
    uint32_t texelBuffer;
    uint32_t texelTexture;  // RGBA8 buffer texture on unit 3
    int32_t projectionModelUniform;
    int32_t camLocUniform;
    int64_t vertexBytes, indexQuads, texelBytes;  // what the buffers hold now
    int32_t texelLimit;                           // GL_MAX_TEXTURE_BUFFER_SIZE
};

extern FacePassObjects FacePass;

// The program from config/shaders/FaceVertShader.txt and FaceFragShader.txt,
// its vertex array and the buffers; false when the program cannot be made.
bool InitFacePass();

// Uploads the face list and answers the quads to draw (0 when the list's
// colours do not fit the driver's buffer texture).
int32_t UploadFaces(const FaceList& faces);

// Draws quads faces with projection times view and the camera position.
void DrawFaces(const float projectionView[16], const float camera[3], int32_t quads);
