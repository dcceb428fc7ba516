#include "render/shaders.h"

#include <GL/glew.h>

#include <cstdio>
#include <vector>

#include "core/error_log.h"
#include "core/game_paths.h"
#include "render/gpu_buffers.h"
#include "render/renderer.h"

namespace {

constexpr char kCommentMark = '@';

// The driver's info log of a shader or program as one error line.
void LogInfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The extra byte keeps the vector non-empty and terminated even when the driver reports a
    // length of 0, so data() is a valid empty string.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    }
    LogError(log.data());
}

// The attribute takes its data from whatever buffer is bound to GL_ARRAY_BUFFER at this call, so
// Gpu.cubeVertices must be bound first. The setting is stored in the bound vertex array.
void PointCubeAttribute() {
    const GLint attribute = glGetAttribLocation(Gpu.program3d, "CubeVertices");
    glVertexAttribPointer(static_cast<GLuint>(attribute), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Step 11: leave the cube and both buffer textures bound for the whole run.
void BindForTheRun() {
    // Unit 0 gets the location texture and unit 1 the colour texture, matching the sampler values
    // set in InitShaders. Unit 1 is still active on return.
    glUseProgram(Gpu.program3d);
    GlCheckpoint("InitShaders use 2");
    glActiveTexture(GL_TEXTURE0);
    GlCheckpoint("InitShaders Bind1");
    glBindBuffer(GL_ARRAY_BUFFER, Gpu.cubeVertices);
    GlCheckpoint("InitShaders Bind2");
    glBindBuffer(GL_TEXTURE_BUFFER, Gpu.locationBuffer);
    GlCheckpoint("InitShaders Bind3");
    glBindTexture(GL_TEXTURE_BUFFER, Gpu.locationTexture);
    GlCheckpoint("InitShaders Bind4");
    PointCubeAttribute();
    GlCheckpoint("InitShaders Bind5");
    glActiveTexture(GL_TEXTURE1);
    GlCheckpoint("InitShaders Bind6");
    glBindBuffer(GL_TEXTURE_BUFFER, Gpu.colourBuffer);
    GlCheckpoint("InitShaders Bind7");
    glBindTexture(GL_TEXTURE_BUFFER, Gpu.colourTexture);
    GlCheckpoint("InitShaders Bind8");
    GlCheckpoint("InitShaders Bind9");
}

// Needs Gpu.vertexArray3d bound and Gpu.program3d linked: the index buffer binding is part of the
// vertex array, and the attribute is looked up by name in the program.
void CreateCube() {
    glGenBuffers(1, &Gpu.cubeIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Gpu.cubeIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kCubeIndexData, kCubeIndexData, GL_STATIC_DRAW);
    GlCheckpoint("InitShaders IBO");
    glGenBuffers(1, &Gpu.cubeVertices);
    glBindBuffer(GL_ARRAY_BUFFER, Gpu.cubeVertices);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCubeVertexData, kCubeVertexData, GL_STATIC_DRAW);
    GlCheckpoint("InitShaders Bind VBO");
    PointCubeAttribute();
    GlCheckpoint("InitShaders VertexAttribPointer");
    glEnableVertexAttribArray(static_cast<GLuint>(glGetAttribLocation(Gpu.program3d, "CubeVertices")));
    GlCheckpoint("InitShaders VertexAttribArray1");
    GlCheckpoint("InitShaders VertexAttribArray2");
}

}  // namespace

// Leaves the new array bound, which the callers rely on for the attribute calls that follow.
// GLEW's entry points are function pointers, and a null one means the driver doesn't offer the
// call; 0 reports that.
uint32_t CreateVertexArray() {
    if (!glGenVertexArrays) return 0;
    GLuint array = 0;
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    return array;
}

bool MakeProgram(const char* vertexPath, const char* fragmentPath, uint32_t* program) {
    // Both shaders are compiled before either result is tested, so one run logs the errors of both
    // files. LinkProgram turns a 0 from either into a failure.
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexPath);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentPath);
    *program = LinkProgram(vertex, fragment);
    return *program != 0;
}

// Drops everything from the comment mark to the end of the line, including the newline. The line
// "a@b" followed by "c" gives "ac", so line numbers in a driver message can be lower than those in
// the file.
bool ReadShaderFile(const char* path, std::string* text) {
    text->clear();
    FILE* file = std::fopen(DataPath(path).c_str(), "r");
    if (!file) return LogError("Cannot open shader file");
    text->reserve(1024);
    bool inComment = false;
    // Reading ends at the end of the file or at a byte of value 255, whichever comes first.
    for (int c = std::fgetc(file); c != EOF && c != 255; c = std::fgetc(file)) {
        if (inComment) {
            inComment = c != '\n';
        } else if (c == kCommentMark) {
            inComment = true;
        } else {
            text->push_back(static_cast<char>(c));
        }
    }
    std::fclose(file);
    return true;
}

uint32_t CompileShader(uint32_t kind, const char* path) {
    std::string text;
    if (!ReadShaderFile(path, &text)) return 0;
    const GLuint shader = glCreateShader(kind);
    const GLchar* source = text.c_str();
    // The length is passed explicitly, so the driver takes exactly this many bytes and doesn't
    // look for a terminator.
    const GLint length = static_cast<GLint>(text.size());
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    LogError("Couldn't compile shader!");
    LogInfoLog(shader, false);
    return 0;
}

uint32_t LinkProgram(uint32_t vertexShader, uint32_t fragmentShader) {
    if (vertexShader == 0 || fragmentShader == 0) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        LogError("Couldn't link program!");
        LogInfoLog(program, true);
        return 0;
    }
    // Validation judges the program against the OpenGL state of this moment, so its outcome can
    // depend on what is bound when the program is made.
    glValidateProgram(program);
    glGetProgramiv(program, GL_VALIDATE_STATUS, &status);
    if (status != GL_TRUE) {
        LogError("Program failed validation!");
        LogInfoLog(program, true);
        return 0;
    }
    return program;
}

bool InitShaders() {
    GLint driverLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &driverLimit);
    LogInfoInt("Max Texture Buffer size: ", driverLimit);
    GlCheckpoint("InitShaders0");
    InitTextureBuffers(static_cast<uint32_t>(driverLimit > 0 ? driverLimit : 0));
    Gpu.vertexArray3d = CreateVertexArray();
    if (Gpu.vertexArray3d == 0) return LogError("Glew failed to find VAO support. Please contact Brennick.");
    GlCheckpoint("InitShaders VBO");
    if (!MakeProgram("config/shaders/MainVertShader.txt", "config/shaders/MainFragShader.txt", &Gpu.program3d)) {
        return false;
    }
    GlCheckpoint("InitShaders MakeShaders");
    glUseProgram(Gpu.program3d);
    GlCheckpoint("InitShaders Use shaders");
    CreateCube();
    glUniform1i(glGetUniformLocation(Gpu.program3d, "LocTexture"), 0);
    GlCheckpoint("InitShaders Uniforms1");
    glUniform1i(glGetUniformLocation(Gpu.program3d, "ColTexture"), 1);
    GlCheckpoint("InitShaders Uniforms2");
    Gpu.projectionModelUniform = glGetUniformLocation(Gpu.program3d, "ProjectionModel");
    GlCheckpoint("InitShaders CamLoc1");
    Gpu.camLocUniform = glGetUniformLocation(Gpu.program3d, "CamLoc");
    Gpu.instanceBaseUniform = glGetUniformLocation(Gpu.program3d, "InstanceBase");
    GlCheckpoint("InitShaders CamLoc2");
    BindForTheRun();
    LogInfo("Successfully initialized shaders");
    return true;
}

// On success this leaves the 2D vertex array and the quad buffer bound and unit 0 active, so 3D
// drawing has to bind its own vertex array again.
bool Init2DShaders() {
    glGenBuffers(1, &Gpu.quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, Gpu.quadBuffer);
    if (!MakeProgram("config/shaders/2DVertShader.txt", "config/shaders/2DFragShader.txt", &Gpu.program2d)) {
        return false;
    }
    Gpu.vertexArray2d = CreateVertexArray();
    if (Gpu.vertexArray2d == 0) return LogError("Glew failed to find VAO support. Please contact Brennick.");
    glActiveTexture(GL_TEXTURE0);
    Gpu.quadTintUniform = glGetUniformLocation(Gpu.program2d, "QuadTint");
    const GLint attribute = glGetAttribLocation(Gpu.program2d, "SquareVertices");
    // Each corner is four floats, and stride 0 means tightly packed, so corners lie 16 bytes
    // apart. The source is Gpu.quadBuffer, still bound from above because creating a vertex array
    // doesn't change the GL_ARRAY_BUFFER binding.
    glVertexAttribPointer(static_cast<GLuint>(attribute), 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(static_cast<GLuint>(attribute));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}
