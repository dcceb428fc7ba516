// The two GL programs, read from config/shaders/ at start-up. The 3D program
// draws every voxel as an instance of the cube; the 2D program draws every
// textured quad of menus, HUD and text.
#pragma once

#include <cstdint>
#include <string>

// Reads a shader source. An at sign starts a comment that runs up to and
// including the end of its line; a byte 255 ends the text. Logs "Cannot open
// shader file" and answers false when the file cannot be opened.
bool ReadShaderFile(const char* path, std::string* text);

// kind is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER; answers the shader object
// or 0 (with the compiler's log as an error line).
uint32_t CompileShader(uint32_t kind, const char* path);

// Links and validates; answers the program or 0 (with the log).
uint32_t LinkProgram(uint32_t vertexShader, uint32_t fragmentShader);

// Compiles and links the two files into *program; false when it fails.
bool MakeProgram(const char* vertexPath, const char* fragmentPath, uint32_t* program);

// A new vertex array, bound; 0 when the driver has none.
uint32_t CreateVertexArray();

// The voxel buffers, the cube and the 3D program; logs "Successfully
// initialized shaders" on success.
bool InitShaders();

// The 2D quad buffer, program and vertex array.
bool Init2DShaders();
