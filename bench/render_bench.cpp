// Frame time of the voxel renderer under the software rasteriser, beside a
// bare instanced draw of the same cubes: the floor of drawing every voxel
// as an instance. Run it on a display (xvfb-run -s "-screen 0 1280x1024x24").
#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "defs/options.h"
#include "player/player.h"
#include "render/frame.h"
#include "render/gpu_buffers.h"
#include "render/window.h"
#include "voxel/voxel_list.h"

namespace {

// Where each instance is and nothing more, in one flat colour.
const char* kBareVertex = R"(#version 140
in vec3 CubeVertices;
uniform samplerBuffer LocTexture;
uniform mat4 ProjectionModel;
uniform vec3 CamLoc;
void main() {
    vec4 location = texelFetch(LocTexture, gl_InstanceID);
    gl_Position = ProjectionModel * vec4(location.xyz + CubeVertices * location.w - CamLoc, 1.0);
}
)";
const char* kBareFragment = R"(#version 140
out vec4 FragColour;
void main() { FragColour = vec4(0.8, 0.5, 0.3, 1.0); }
)";

GLuint CompileBare(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

struct BareDraw {
    GLuint program = 0;
    GLint projection = -1;
    GLint camLoc = -1;
};

BareDraw& Bare() {
    static BareDraw bare;
    return bare;
}

// The bare program shares the cube's vertex array, so it takes the same
// attribute slot.
void MakeBare() {
    BareDraw& bare = Bare();
    bare.program = glCreateProgram();
    glAttachShader(bare.program, CompileBare(GL_VERTEX_SHADER, kBareVertex));
    glAttachShader(bare.program, CompileBare(GL_FRAGMENT_SHADER, kBareFragment));
    glBindAttribLocation(bare.program, static_cast<GLuint>(glGetAttribLocation(Gpu.program3d, "CubeVertices")),
                         "CubeVertices");
    glLinkProgram(bare.program);
    glUseProgram(bare.program);
    glUniform1i(glGetUniformLocation(bare.program, "LocTexture"), 0);
    bare.projection = glGetUniformLocation(bare.program, "ProjectionModel");
    bare.camLoc = glGetUniformLocation(bare.program, "CamLoc");
}

void DrawBare(const Player& player, int32_t voxels) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glBindVertexArray(Gpu.vertexArray3d);
    glUseProgram(Bare().program);
    glUniformMatrix4fv(Bare().projection, 1, GL_FALSE, Renderer.projection3d);
    glUniform3f(Bare().camLoc, player.shipPos[0], player.shipPos[1], player.shipPos[2]);
    glDrawElementsInstanced(GL_TRIANGLE_STRIP, kCubeIndexCount, GL_UNSIGNED_BYTE, nullptr, voxels);
    glFinish();
}

// A solid cube of fine voxels in front of the eye, about half the view
// high whatever the count.
struct Scene {
    std::vector<float> floats;
    std::vector<uint8_t> bytes;
    VoxelList list{};
    Player player{};
};

void BuildScene(Scene& scene, int32_t voxels) {
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(voxels))));
    const float width = side / 16.0f;
    scene.floats.clear();
    scene.bytes.clear();
    for (int i = 0; i < voxels; ++i) {
        const int x = i % side, y = (i / side) % side, z = i / (side * side);
        scene.floats.insert(scene.floats.end(), {x / 16.0f, y / 16.0f, z / 16.0f, 1.0f});
        scene.bytes.insert(scene.bytes.end(), {static_cast<uint8_t>(120 + x % 100), 110, 90, 255});
    }
    scene.player = Player{};
    scene.player.shipPos[0] = width * 0.5f;
    scene.player.shipPos[1] = width * 0.5f;
    scene.player.shipPos[2] = width * 2.4f;
    scene.list.publishedFloats = scene.floats.data();
    scene.list.publishedBytes = scene.bytes.data();
    scene.list.publishedCount = voxels * 4;
    scene.list.uploaded = 0;
    GpuLink(scene.list);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Per iteration one game frame (the measured time) and one bare draw of the
// same instances right after it, so both see the same machine state.
void BM_GameFrame(benchmark::State& state) {
    Scene scene;
    BuildScene(scene, static_cast<int32_t>(state.range(0)));
    double bareTotal = 0.0;
    double gameTotal = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DrawFrame(scene.player, scene.list);
        glFinish();
        const double game = Seconds(start);
        state.SetIterationTime(game);
        gameTotal += game;
        const auto bareStart = std::chrono::steady_clock::now();
        DrawBare(scene.player, scene.list.drawnCount / 4);
        bareTotal += Seconds(bareStart);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareTotal / iterations * 1000.0;
    state.counters["ratio"] = gameTotal / bareTotal;
}
BENCHMARK(BM_GameFrame)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The game reads config/ from its working directory: run in a fresh one
// that links the source tree's, removed again at the end.
std::filesystem::path EnterWorkingDirectory() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "quarnel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    fs::current_path(pattern);
    std::error_code error;
    fs::create_directory_symlink(fs::path(QUARNEL_SOURCE_DIR) / "config", "config", error);
    return pattern;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path directory = EnterWorkingDirectory();
    if (directory.empty()) return 1;
    ErrorLogInit();
    GameOptions.screenWidth = 1024;
    GameOptions.screenHeight = 768;
    const bool opened = InitGraphics();
    if (opened) {
        MakeBare();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code error;
    std::filesystem::current_path(directory.parent_path(), error);
    std::filesystem::remove_all(directory, error);
    return opened ? 0 : 1;
}
