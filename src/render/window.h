// The game window and its GL context: opening them with every start-up step
// of the renderer, the resize and close handlers, the mode the context allows,
// and the window services the rest of the game uses (mouse capture, focus,
// presenting a frame). The shared records it keeps (Renderer, GameWindow)
// are in render/renderer.h. Everything here that touches the window library
// runs on the main thread; what worker threads may call says so.
#pragma once

#include <cstdint>

#include "core/relaxed.h"

// Set by the field-of-view slider and the graphics reset; the render step
// then calls OnWindowResize with the window's size and clears it.
extern Relaxed<uint8_t> ProjectionRefreshRequest;

// Opens the window and sets up every renderer resource: shaders, voxel
// buffers, skybox, the free-voxel list. Main thread, once, before any GL use.
bool InitGraphics();

// The window's new size in its own units (the pointer's): keeps it in
// GameWindow and as the camera's view size, and sets the viewport, both
// projections and the GUI scales from the framebuffer's size in pixels. A
// size of 0 (an iconified window) changes nothing. The options keep the size
// the window opens at.
void OnWindowResize(int width, int height);

// How much interface text and buttons grow over the fitted layout: the
// InterfaceScale option when set (above 0), else a choice from the window
// size in pixels and the monitor's content scale: small windows and
// high-density screens get larger text, at most twice the fitted size.
float InterfaceFactor(float option, int width, int height, float contentScale);

// Switches between a window and full screen on the primary monitor without
// a restart; the window comes back at its old place and size. Saves the
// FullScreen option (ChangeSavedOption), so the next start opens the same
// way. Answers whether it switched. Main thread.
bool ToggleFullScreen();

// Sets QuitFlag and answers false: the window stays open and the main loop
// ends the game in order.
bool OnWindowClose();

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
