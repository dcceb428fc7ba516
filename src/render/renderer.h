// The records every render module shares: the renderer's GL state, the
// window's size and GUI scale, and the GL checkpoint that follows each step.
// They sit at the bottom of render, so any render file may include this
// header; the modules that write them (the window, the GL set-up) sit above.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

struct GLFWwindow;

// Renderer-wide state, written by the window and the GL set-up, read by the
// other render modules. The GUI scales live in GameWindow.
struct RenderState {
    GLFWwindow* window;      // the single game window; null before InitGraphics
    bool compatibilityMode;  // fixed-function calls allowed (only the skybox needs them)
    bool instancedDraw;      // the driver offers glDrawElementsInstanced
    float projection3d[16];  // perspective of FOV degrees, column-major
    float projection2d[16];  // pixels, origin at the window centre, y up
    int32_t maxTextureSize;  // GL_MAX_TEXTURE_SIZE
    int32_t samples;         // multisamples asked of the window
};

extern RenderState Renderer;

// The window's size and the GUI scale, kept by the resize handler and read by
// the 2D layer and the interface on any thread. They follow the window: the
// options keep the size it opens at.
struct WindowMetrics {
    Relaxed<uint16_t> width{0};  // current window size, set when the window opens
    Relaxed<uint16_t> height{0};
    Relaxed<uint16_t> desktopWidth{1024};  // the desktop mode, found when opening full screen
    Relaxed<uint16_t> desktopHeight{768};
    Relaxed<float> guiScaleX{0.5f};        // framebuffer width / 1920
    Relaxed<float> guiScaleY{0.5f};        // framebuffer height / 1080
    Relaxed<float> guiScale{0.5f};         // uniform GUI scale, the smaller of the two axes
    Relaxed<float> pixelsPerUnit{1.0f};    // framebuffer pixels per unit of the window's size
    Relaxed<float> contentScale{1.0f};     // the monitor's content scale (1 on a plain screen)
    Relaxed<float> interfaceFactor{1.0f};  // InterfaceScale in effect: text and buttons grow by it
};

extern WindowMetrics GameWindow;

// The start values above, as before the window opens.
void ResetWindowMetrics();

// Takes one pending GL error; when there is one, reports it with the label
// (console "WARN: label: text", errors.txt "label: text") and answers false.
bool GlCheckpoint(const char* label);
