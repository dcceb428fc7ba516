// The game window and its GL context: opening them with every start-up step
// of the renderer, the resize and close handlers, the mode the context allows,
// GL checkpoints, and the window services the rest of the game uses (mouse
// capture, focus, presenting a frame). Everything here that touches the
// window library runs on the main thread; what worker threads may call says
// so.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

struct GLFWwindow;

// Renderer-wide state, written by this module, read by the other render
// modules. The GUI scales of the two axes live in GameOptions.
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
// the 2D layer and the interface on any thread.
struct WindowMetrics {
    Relaxed<uint16_t> width{0};  // current window size, set when the window opens
    Relaxed<uint16_t> height{0};
    Relaxed<uint16_t> desktopWidth{1024};  // the desktop mode, found when opening full screen
    Relaxed<uint16_t> desktopHeight{768};
    Relaxed<float> guiScale{0.5f};         // uniform GUI scale, the smaller of the two axes
    Relaxed<float> pixelsPerUnit{1.0f};    // framebuffer pixels per unit of the window's size
    Relaxed<float> contentScale{1.0f};     // the monitor's content scale (1 on a plain screen)
    Relaxed<float> interfaceFactor{1.0f};  // InterfaceScale in effect: text and buttons grow by it
};

// The smallest window the game lays itself out for.
constexpr int SmallestWindowWidth = 640;
constexpr int SmallestWindowHeight = 480;

extern WindowMetrics GameWindow;

// The start values above, as before the window opens.
void ResetWindowMetrics();

// Set by the field-of-view slider and the graphics reset; the render step
// then calls OnWindowResize with ScreenWidth and ScreenHeight and clears it.
extern Relaxed<uint8_t> ProjectionRefreshRequest;

// Opens the window and sets up every renderer resource: shaders, voxel
// buffers, skybox, the free-voxel list. Main thread, once, before any GL use.
bool InitGraphics();

// The window's new size in its own units (the pointer's): keeps it as the
// window size and ScreenWidth/ScreenHeight, and sets the viewport, both
// projections and the GUI scales from the framebuffer's size in pixels. A
// size of 0 (an iconified window) changes nothing.
void OnWindowResize(int width, int height);

// How much interface text and buttons grow over the fitted layout: the
// InterfaceScale option when set (above 0), else a choice from the window
// size in pixels and the monitor's content scale: small windows and
// high-density screens get larger text, at most twice the fitted size.
float InterfaceFactor(float option, int width, int height, float contentScale);

// Switches between a window and full screen on the primary monitor without
// a restart; the window comes back at its old place and size. Keeps the
// FullScreen option in step. Answers whether it switched. Main thread.
bool ToggleFullScreen();

// Sets QuitFlag and answers false: the window stays open and the main loop
// ends the game in order.
bool OnWindowClose();

// Logs the GL version and renderer; fails below 3.1.
bool CheckGlVersion();

// The major and minor numbers of a GL_VERSION text ("4.5 (Compatibility
// Profile) Mesa 22.3.6" gives 4 and 5); a missing piece counts as 0.
void ParseGlVersion(const char* version, int* major, int* minor);

// The verdict of CheckGlVersion on a version text; logs its error lines.
bool AcceptGlVersion(const char* version);

// Takes one pending GL error; when there is one, reports it with the label
// (console "WARN: label: text", errors.txt "label: text") and answers false.
bool GlCheckpoint(const char* label);

// Captured: pointer hidden and held by the window (play mode); free: shown
// (menus, text entry). Any thread: the change is applied on the main thread
// at the next PresentFrame.
void SetMouseCaptured(bool captured);

// Puts the pointer at a window position (pixels from the top left). Main
// thread.
void SetMousePosition(int x, int y);

// Whether the window has the input focus, and whether it is iconified. Any
// thread: kept from the window library's callbacks.
bool WindowIsActive();
bool WindowIsIconified();

// Shows the frame just drawn, then lets the window library run the input and
// window handlers (on this thread, before this returns). Main thread.
void PresentFrame();

// The same without showing a new frame, for a render step that draws none.
void PollWindowEvents();
