/*
 * Builds a WM_DELETE_WINDOW client message and sends it straight to the window, so GLFW receives a
 * close request without any window manager running.
 */
#include "window_close_message.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

void SendCloseMessage(GLFWwindow* glfwWindow) {
    Display* display = glfwGetX11Display();
    const Window window = glfwGetX11Window(glfwWindow);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Xlib queues requests; without the flush the message could stay unsent.
    XFlush(display);
}
