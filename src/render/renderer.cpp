#include "render/renderer.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cstdio>

#include "core/game_paths.h"
#include "core/platform.h"

RenderState Renderer;
WindowMetrics GameWindow;

void ResetWindowMetrics() { GameWindow = WindowMetrics{}; }

// The console always gets the line; errors.txt gets it when it can be
// written. Either way a pending error answers false, so callers can tell.
bool GlCheckpoint(const char* label) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return true;
    const char* text = reinterpret_cast<const char*>(gluErrorString(error));
    if (!text) text = "unknown GL error";
    std::printf("WARN: %s: %s \n", label, text);
    std::fflush(stdout);
    char line[512];
    const int length = std::snprintf(line, sizeof line, "%s: %s\n", label, text);
    if (length > 0) {
        const size_t bytes = static_cast<size_t>(length) < sizeof line ? length : sizeof line - 1;
        PlatformAppendFile(Paths.log.c_str(), line, bytes);
    }
    return false;
}
