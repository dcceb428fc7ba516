// The window library side of the renderer: opening the window, its handlers
// and the services others call. The GL side of start-up is gl_setup.cpp.

#include "render/window.h"

#include <algorithm>

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GL/glu.h>
#include <GLFW/glfw3.h>

#include <cstring>

#include "core/error_log.h"
#include "core/locks.h"
#include "defs/options.h"
#include "defs/window_size.h"
#include "render/frame.h"
#include "render/gl_setup.h"
#include "render/renderer.h"
#include "voxel/camera.h"

Relaxed<uint8_t> ProjectionRefreshRequest{0};

namespace {

// The window library allows its window queries on the main thread only, so
// the callbacks keep these for the worker threads.
Relaxed<uint8_t> windowFocused{1};
Relaxed<uint8_t> windowIconified{0};
// Requested pointer mode: 1 captured, 0 free; applied by PresentFrame.
Relaxed<uint8_t> mouseCaptureWanted{0};
uint8_t mouseCaptureApplied = 0;

// Where the window was before it went full screen.
struct WindowedPlace {
    int x, y, width, height;
};
WindowedPlace windowedPlace = {0, 0, 0, 0};

void ContentScaleCallback(GLFWwindow*, float xScale, float yScale) {
    GameWindow.contentScale = xScale > yScale ? xScale : yScale;
    ProjectionRefreshRequest = 1;
}

void CloseCallback(GLFWwindow* window) {
    if (!OnWindowClose()) glfwSetWindowShouldClose(window, GLFW_FALSE);
}

void SizeCallback(GLFWwindow*, int width, int height) {
    OnWindowResize(width, height);
    RequestRedraw();
}

// The framebuffer can change on its own (the window moved to a screen of
// another scale); the window's size in units stays.
void FramebufferSizeCallback(GLFWwindow*, int, int) {
    OnWindowResize(GameWindow.width, GameWindow.height);
    RequestRedraw();
}

// The smallest window the menus and the HUD are laid out for. The player
// cannot make the window smaller, and a smaller size from the options
// file opens at this size.
void KeepAtLeastSmallestWindow(GLFWwindow* window) {
    glfwSetWindowSizeLimits(window, kSmallestWindow.width, kSmallestWindow.height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &width, &height);
    if (glfwGetWindowMonitor(window) == nullptr && (width < kSmallestWindow.width || height < kSmallestWindow.height))
        glfwSetWindowSize(window, std::max(width, kSmallestWindow.width), std::max(height, kSmallestWindow.height));
}

void FocusCallback(GLFWwindow*, int focused) {
    windowFocused = focused == GLFW_TRUE ? 1 : 0;
    RequestRedraw();
}

// The window was uncovered or its contents lost: the picture is drawn again.
void RefreshCallback(GLFWwindow*) { RequestRedraw(); }

void IconifyCallback(GLFWwindow*, int iconified) {
    windowIconified = iconified == GLFW_TRUE ? 1 : 0;
    RequestRedraw();
}

// Whether the renderer names a software rasteriser, which pays for every
// sample of every pixel on the processor.
bool SoftwareRenderer(const char* renderer) {
    if (renderer == nullptr) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(renderer, name) != nullptr) return true;
    }
    return false;
}

// The renderer's name, from a small hidden window opened and closed again
// before the game's own window exists.
bool ProbeSoftwareRenderer() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    GLFWwindow* probe = glfwCreateWindow(64, 64, "Quarnel", nullptr, nullptr);
    if (!probe) return false;
    glfwMakeContextCurrent(probe);
    const bool software = SoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(probe);
    return software;
}

// Samples for the window: AntiAliasing, except that a software renderer
// skips the default two (a clear alone costs it several times as much);
// four and more are honoured everywhere.
int WindowSamples() {
    const int wanted = GameOptions.antiAliasing;
    if (wanted == 0 || wanted >= 4 || !ProbeSoftwareRenderer()) return wanted;
    LogInfoInt("Software renderer: no multisampling below 4 samples, AntiAliasing", wanted);
    return 0;
}

// Pointer, wheel and typed characters reach the game's own handlers, set by
// the interface; each also asks for a new frame, so these watchers sit in
// front of whichever handlers are there when events are first polled.
GLFWcursorposfun cursorHandler = nullptr;
GLFWscrollfun scrollHandler = nullptr;
GLFWcharfun charHandler = nullptr;
bool watching = false;

void CursorWatch(GLFWwindow* window, double x, double y) {
    RequestRedraw();
    if (cursorHandler) cursorHandler(window, x, y);
}
void ScrollWatch(GLFWwindow* window, double x, double y) {
    RequestRedraw();
    if (scrollHandler) scrollHandler(window, x, y);
}
void CharWatch(GLFWwindow* window, unsigned int codepoint) {
    RequestRedraw();
    if (charHandler) charHandler(window, codepoint);
}

void WatchInputEvents(GLFWwindow* window) {
    if (watching) return;
    watching = true;
    cursorHandler = glfwSetCursorPosCallback(window, CursorWatch);
    scrollHandler = glfwSetScrollCallback(window, ScrollWatch);
    charHandler = glfwSetCharCallback(window, CharWatch);
}

void SetWindowHints(int samples) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
}

// Windowed at ScreenWidth x ScreenHeight kept within what the display offers.
GLFWwindow* OpenWindowed(const GLFWvidmode* mode) {
    const WindowSize requested{GameOptions.screenWidth, GameOptions.screenHeight};
    const WindowSize display = mode ? WindowSize{mode->width, mode->height} : WindowSize{0, 0};
    const WindowSize size = ClampWindowSize(requested, display);
    if (size.width != requested.width || size.height != requested.height) {
        LogInfo(ClampedWindowLine(requested, display, size).c_str());
    }
    return glfwCreateWindow(size.width, size.height, "Quarnel", nullptr, nullptr);
}

// Windowed, or full screen at the desktop size.
GLFWwindow* OpenWindow() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    DisplayRate = mode != nullptr && mode->refreshRate > 0 ? mode->refreshRate : kUnknownDisplayRate;
    LogInfoInt("Frames per second at most:", DisplayRate);
    if (!GameOptions.fullScreen) return OpenWindowed(mode);
    if (!mode) return nullptr;
    GameWindow.desktopWidth = static_cast<uint16_t>(mode->width);
    GameWindow.desktopHeight = static_cast<uint16_t>(mode->height);
    return glfwCreateWindow(mode->width, mode->height, "Quarnel", monitor, nullptr);
}

void RegisterWindowHandlers(GLFWwindow* window) {
    glfwSetWindowCloseCallback(window, CloseCallback);
    glfwSetWindowTitle(window, "Quarnel");
    glfwSetWindowSizeCallback(window, SizeCallback);
    glfwSetFramebufferSizeCallback(window, FramebufferSizeCallback);
    KeepAtLeastSmallestWindow(window);
    glfwSetWindowFocusCallback(window, FocusCallback);
    glfwSetWindowIconifyCallback(window, IconifyCallback);
    glfwSetWindowRefreshCallback(window, RefreshCallback);
    glfwSetWindowContentScaleCallback(window, ContentScaleCallback);
    float xScale = 1.0f;
    float yScale = 1.0f;
    glfwGetWindowContentScale(window, &xScale, &yScale);
    GameWindow.contentScale = xScale > yScale ? xScale : yScale;
    windowFocused = glfwGetWindowAttrib(window, GLFW_FOCUSED) == GLFW_TRUE ? 1 : 0;
    windowIconified = glfwGetWindowAttrib(window, GLFW_ICONIFIED) == GLFW_TRUE ? 1 : 0;
    glfwSwapInterval(0);
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &width, &height);
    // The library of old ran the size handler once when it was registered.
    OnWindowResize(width, height);
    OnWindowResize(width, height);
}

// Old-style calls stay allowed only on a context that is neither
// forward-compatible nor a core profile, and only when MesaGPU is clear.
void DecideMode(GLFWwindow* window) {
    const bool forward = glfwGetWindowAttrib(window, GLFW_OPENGL_FORWARD_COMPAT) == GLFW_TRUE;
    const bool core = glfwGetWindowAttrib(window, GLFW_OPENGL_PROFILE) == GLFW_OPENGL_CORE_PROFILE;
    if (Renderer.compatibilityMode && !forward && !core) {
        LogInfo("Got compatibility mode");
        return;
    }
    LogWarning("We're in strict mode. Disabling old-style opengl calls");
    Renderer.compatibilityMode = false;
}

void InitEntryPoints(GLFWwindow* window) {
    glewExperimental = GL_TRUE;
    const GLenum status = glewInit();
    if (status != GLEW_OK) {
        LogInfoText("Glew Error:", reinterpret_cast<const char*>(glewGetErrorString(status)));
    }
    LogInfoInt("glfw GL Major Version:", glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MAJOR));
    LogInfoInt("glfw GL Minor Version:", glfwGetWindowAttrib(window, GLFW_CONTEXT_VERSION_MINOR));
}

}  // namespace

bool InitGraphics() {
    if (glfwInit() != GLFW_TRUE) return LogError("Failed to Initialize glfw");
    Renderer = RenderState{};
    watching = false;
    Renderer.samples = WindowSamples();
    SetWindowHints(Renderer.samples);
    Renderer.compatibilityMode = GameOptions.mesaGpu == 0;
    GLFWwindow* window = OpenWindow();
    if (!window) return LogError("Absolutely unable to get an appropriate window. Sorry.");
    glfwMakeContextCurrent(window);
    Renderer.window = window;
    RegisterWindowHandlers(window);
    DecideMode(window);
    InitEntryPoints(window);
    if (!CheckGlVersion()) return LogError("Absolutely unable to get an appropriate window. Sorry.");
    return InitGlResources();
}

void OnWindowResize(int width, int height) {
    // An iconified window reports no size; the last one stays.
    if (width <= 0 || height <= 0) return;
    // The pointer and the options count in the window's units; the viewport,
    // the projections and the GUI scale in the framebuffer's pixels, which
    // differ on a scaling screen. Both follow the window whatever its size.
    int pixelsWide = width;
    int pixelsHigh = height;
    if (Renderer.window) glfwGetFramebufferSize(Renderer.window, &pixelsWide, &pixelsHigh);
    if (pixelsWide <= 0 || pixelsHigh <= 0) return;
    const float scaleX = static_cast<float>(pixelsWide) / 1920.0f;
    const float scaleY = static_cast<float>(pixelsHigh) / 1080.0f;
    GameWindow.guiScaleX = scaleX;
    GameWindow.guiScaleY = scaleY;
    GameWindow.guiScale = scaleX < scaleY ? scaleX : scaleY;
    GameWindow.pixelsPerUnit = static_cast<float>(pixelsWide) / static_cast<float>(width);
    // What of the screen's content scale the framebuffer does not carry already.
    GameWindow.interfaceFactor =
        InterfaceFactor(GameOptions.interfaceScale, width, height, GameWindow.contentScale / GameWindow.pixelsPerUnit);
    const uint16_t w = static_cast<uint16_t>(width);
    const uint16_t h = static_cast<uint16_t>(height);
    GameWindow.width = w;
    GameWindow.height = h;
    SetViewSize(w, h);
    const float fov = static_cast<float>(GameOptions.fov.load());
    glViewport(0, 0, pixelsWide, pixelsHigh);
    // The fixed-function matrices only serve the skybox; a strict context
    // would reject them.
    if (Renderer.compatibilityMode) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(fov, static_cast<float>(pixelsWide) / static_cast<float>(pixelsHigh), kNearPlane, kFarPlane);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    ProjectionMatrix(fov, static_cast<uint16_t>(pixelsWide), static_cast<uint16_t>(pixelsHigh), Renderer.projection3d);
    for (float& element : Renderer.projection2d) element = 0.0f;
    Renderer.projection2d[0] = 2.0f / static_cast<float>(pixelsWide);
    Renderer.projection2d[5] = 2.0f / static_cast<float>(pixelsHigh);
    Renderer.projection2d[10] = -1.0f;
    Renderer.projection2d[15] = 1.0f;
}

float InterfaceFactor(float option, int width, int height, float contentScale) {
    if (option > 0.0f) return std::clamp(option, 0.5f, 2.0f);
    const float fitted = std::min(static_cast<float>(width) / 1920.0f, static_cast<float>(height) / 1080.0f);
    // Below about 0.7 of the layout the fitted text gets too small to read.
    const float small = fitted > 0.0f ? std::clamp(0.7f / fitted, 1.0f, 1.4f) : 1.0f;
    return std::clamp(std::max(contentScale, 1.0f) * small, 1.0f, 2.0f);
}

bool ToggleFullScreen() {
    GLFWwindow* window = Renderer.window;
    if (window == nullptr) return false;
    if (glfwGetWindowMonitor(window) != nullptr) {
        const Options defaults{};
        const WindowedPlace place =
            windowedPlace.width > 0 ? windowedPlace : WindowedPlace{0, 0, defaults.screenWidth, defaults.screenHeight};
        glfwSetWindowMonitor(window, nullptr, place.x, place.y, place.width, place.height, GLFW_DONT_CARE);
        ChangeSavedOption(&Options::fullScreen, 0);
    } else {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
        if (mode == nullptr) return false;
        glfwGetWindowPos(window, &windowedPlace.x, &windowedPlace.y);
        glfwGetWindowSize(window, &windowedPlace.width, &windowedPlace.height);
        GameWindow.desktopWidth = static_cast<uint16_t>(mode->width);
        GameWindow.desktopHeight = static_cast<uint16_t>(mode->height);
        glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
        ChangeSavedOption(&Options::fullScreen, 1);
    }
    // The size handler follows, but not on every system: the projections
    // are set from the size the window has now.
    int width = 0;
    int height = 0;
    glfwGetWindowSize(window, &width, &height);
    OnWindowResize(width, height);
    return true;
}

bool OnWindowClose() {
    QuitFlag = 1;
    return false;
}

void SetMouseCaptured(bool captured) { mouseCaptureWanted = captured ? 1 : 0; }

void SetMousePosition(int x, int y) {
    if (Renderer.window) glfwSetCursorPos(Renderer.window, x, y);
}

bool WindowIsActive() { return windowFocused != 0; }

bool WindowIsIconified() { return windowIconified != 0; }

void PresentFrame() {
    if (!Renderer.window) return;
    glfwSwapBuffers(Renderer.window);
    PollWindowEvents();
}

void PollWindowEvents() {
    if (!Renderer.window) return;
    WatchInputEvents(Renderer.window);
    const uint8_t wanted = mouseCaptureWanted;
    if (wanted != mouseCaptureApplied) {
        glfwSetInputMode(Renderer.window, GLFW_CURSOR, wanted ? GLFW_CURSOR_DISABLED : GLFW_CURSOR_NORMAL);
        mouseCaptureApplied = wanted;
    }
    glfwPollEvents();
}
