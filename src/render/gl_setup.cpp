#include "render/gl_setup.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error_log.h"
#include "core/free_voxels.h"
#include "defs/options.h"
#include "render/face_pass.h"
#include "render/renderer.h"
#include "render/shaders.h"
#include "render/skybox.h"

namespace {

void ReportSamples() {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    // What was asked for and what the context gave, in words: a driver may
    // give fewer samples than the AntiAliasing option asks for, or none.
    const std::string line = "Anti-aliasing: " + std::to_string(int{GameOptions.antiAliasing}) +
                             " samples per pixel asked for, " + std::to_string(samples) + " given";
    LogInfo(line.c_str());
    GlCheckpoint("Early init");
}

void SetGlobalState() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    GlCheckpoint("Clear init");
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Fragments at equal depth pass, so of two surfaces at the same depth the one drawn later
    // shows.
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glShadeModel(GL_FLAT);
    GlCheckpoint("Opengl misc settings");
    // GL starts with multisampling on; without samples it stays off.
    if (Renderer.samples != 0) {
        glEnable(GL_MULTISAMPLE);
    } else {
        glDisable(GL_MULTISAMPLE);
    }
    GlCheckpoint("Antialias init");
    glEnable(GL_BLEND);
    // Blending mixes with what is already in the frame while depth writes stay on, so translucent
    // voxels have to be drawn after the things behind them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GlCheckpoint("Blend init");
    glEnable(GL_CULL_FACE);
    // With clockwise as the front order, culling the front drops triangles that appear clockwise
    // on screen. DrawFaces changes both settings and puts these values back.
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glPolygonMode(GL_BACK, GL_FILL);
    GlCheckpoint("Cull init");
}

// A strict context rejects several of these; the checkpoints log it.
void SetHints() {
    static const struct {
        GLenum hint;
        const char* label;
    } kHints[] = {
        {GL_PERSPECTIVE_CORRECTION_HINT, "glhint1"},
        {GL_FRAGMENT_SHADER_DERIVATIVE_HINT, "glhint2"},
        {GL_CLIP_VOLUME_CLIPPING_HINT_EXT, "glhint3"},
        {GL_GENERATE_MIPMAP_HINT, "glhint4"},
        {GL_LINE_SMOOTH_HINT, "glhint5"},
        {GL_POINT_SMOOTH_HINT, "glhint6"},
        {GL_POLYGON_SMOOTH_HINT, "glhint7"},
        {GL_TEXTURE_COMPRESSION_HINT, "glhint8"},
    };
    for (const auto& entry : kHints) {
        // The clip-volume hint exists only with its extension; asking for it
        // elsewhere is an error on every frame's first checkpoint.
        if (entry.hint != GL_CLIP_VOLUME_CLIPPING_HINT_EXT || GLEW_EXT_clip_volume_hint) {
            glHint(entry.hint, GL_FASTEST);
        }
        GlCheckpoint(entry.label);
    }
    glDisable(GL_DITHER);
    GlCheckpoint("DisableDither");
    glDisable(GL_SAMPLE_SHADING);
    GlCheckpoint("DisableSampleShading");
    GlCheckpoint("InitialShaderProgram");
}

bool InitSkybox() {
    // Units 0 and 1 carry the voxel buffers and unit 3 the face colours, which leaves unit 2 for
    // the skybox.
    glActiveTexture(GL_TEXTURE2);
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(kSkyboxFaceBytes));
    if (!pixels) return LogError("Could not allocate memory for skybox texture.");
    // The pixel memory is needed only during this call. Only a failed allocation stops the start;
    // what LoadSkybox achieved is not asked.
    LoadSkybox(pixels);
    std::free(pixels);
    return true;
}

}  // namespace

bool InitGlResources() {
    if (!glDrawElementsInstanced) {
        LogError(
            "We weren't able to grab full opengl access to glDrawElementsInstanced. We're "
            "probably going to crash and burn now.");
    }
    // A missing entry point does not end the start: DrawVoxels reads this flag and skips the
    // cubes, since calling through a null pointer would crash.
    Renderer.instancedDraw = glDrawElementsInstanced != nullptr;
    ReportSamples();
    SetGlobalState();
    SetHints();
    if (!InitShaders()) return LogError("Unable to initialize 3D shaders");
    GlCheckpoint("PostInit3dShaders");
    if (!InitFacePass()) return LogError("Unable to initialize 3D shaders");
    if (!Init2DShaders()) return LogError("Unable to initialize 2D shaders");
    GlCheckpoint("PostInit2dShaders");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &Renderer.maxTextureSize);
    GlCheckpoint("Max Texture Size");
    if (!InitSkybox()) return false;
    InitFreeVoxels();
    GlCheckpoint("Init");
    return true;
}

bool CheckGlVersion() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!version) version = "0.0.0";
    if (!renderer) renderer = "Unknown Renderer - This may be a bad sign.";
    LogInfoText("OpenGL Version:", version);
    LogInfoText("Graphics Card :", renderer);
    return AcceptGlVersion(version);
}

// Number parsing stops at the first character that is no digit, so "3.1.0" gives 3 and 1. Text
// without a dot gives minor 0, and text that does not begin with a number gives major 0. version
// must not be null.
void ParseGlVersion(const char* version, int* major, int* minor) {
    *major = static_cast<int>(std::strtol(version, nullptr, 10));
    const char* dot = std::strchr(version, '.');
    *minor = dot ? static_cast<int>(std::strtol(dot + 1, nullptr, 10)) : 0;
}

bool AcceptGlVersion(const char* version) {
    int major = 0;
    int minor = 0;
    ParseGlVersion(version, &major, &minor);
    if (major == 0) {
        LogError(
            "I have no idea what version of Opengl we're on. This is probably bad new. I'm "
            "going to try to run anyway, though. Good luck!");
        return true;
    }
    // 2.1 and 3.0 are refused; 3.1 is the lowest version that passes.
    if (major < 3 || (major == 3 && minor == 0)) {
        return LogError(
            "Quarnel requires at least opengl 3.1 to run. If this is NOT an integrated "
            "card, you may be able to update your opengl version by updating your "
            "drivers from ATI/AMD or Nvidia.");
    }
    return true;
}
